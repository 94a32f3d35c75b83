#include "EditorHarness.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using Inspector = PedalEditorInspector;

namespace
{
const juce::Rectangle<int> glowSquare { 126, 310, 48, 48 };

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// The off face drawn here step by step: the background at half size, then
// each knob image scaled by one half and turned about its bounds' centre.
juce::Image expectedOffFace (const float (&values)[numKnobs])
{
    juce::Image image (juce::Image::ARGB, 300, 460, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize),
                 { 0.0f, 0.0f, 300.0f, 460.0f }, juce::RectanglePlacement::stretchToFit, false);

    const auto knobImage = juce::ImageCache::getFromMemory (BinaryData::knob_png, BinaryData::knob_pngSize);
    for (int i = 0; i < numKnobs; ++i)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ knobSpecs[i].x - 30, knobSpecs[i].y - 30 });
        g.reduceClipRegion (0, 0, 60, 60);
        g.drawImageTransformed (knobImage,
                                juce::AffineTransform::scale (0.5f).rotated (values[i] * 4.8f - 2.4f, 30.0f, 30.0f),
                                false);
    }
    return image;
}

int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> outside = {})
{
    int differences = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! outside.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differences;
    return differences;
}

// Direction of the pointer's yellow in a knob's own snapshot, in radians
// clockwise from twelve o'clock.
float pointerAngle (const juce::Image& knob)
{
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < knob.getHeight(); ++y)
    {
        for (int x = 0; x < knob.getWidth(); ++x)
        {
            const auto c = knob.getPixelAt (x, y);
            if (c.getAlpha() > 200 && c.getRed() > 170 && c.getGreen() > 130 && c.getBlue() < 110)
            {
                sumX += x + 0.5 - 30.0;
                sumY += y + 0.5 - 30.0;
                ++count;
            }
        }
    }
    EXPECT_GT (count, 20.0) << "no pointer found";
    return (float) std::atan2 (sumX / count, -sumY / count);
}

// A picture in floating point, colour premultiplied by alpha, 0 to 255.
struct Picture
{
    struct Pixel
    {
        double r = 0, g = 0, b = 0, a = 0;
    };

    Picture (int w, int h) : width (w), height (h), pixels ((size_t) (w * h)) {}
    Pixel& at (int x, int y) { return pixels[(size_t) (y * width + x)]; }
    const Pixel& at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    int width, height;
    std::vector<Pixel> pixels;
};

// An embedded PNG read by libpng itself, without JUCE's loader or its image cache.
Picture decodeWithLibpng (const void* data, int size)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_memory (&image, data, (size_t) size))
        return { 0, 0 };

    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> samples (PNG_IMAGE_SIZE (image));
    if (! png_image_finish_read (&image, nullptr, samples.data(), 0, nullptr))
        return { 0, 0 };

    Picture picture ((int) image.width, (int) image.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
    {
        const auto* s = samples.data() + i * 4;
        const auto alpha = s[3] / 255.0;
        picture.pixels[i] = { s[0] * alpha, s[1] * alpha, s[2] * alpha, (double) s[3] };
    }
    return picture;
}

// Half size: each pixel the mean of a 2 by 2 block. Drawing at exactly one
// half samples each block at its middle, which is this mean.
Picture halve (const Picture& source)
{
    Picture half (source.width / 2, source.height / 2);
    for (int y = 0; y < half.height; ++y)
    {
        for (int x = 0; x < half.width; ++x)
        {
            auto& p = half.at (x, y);
            for (const auto& s : { source.at (2 * x, 2 * y), source.at (2 * x + 1, 2 * y),
                                   source.at (2 * x, 2 * y + 1), source.at (2 * x + 1, 2 * y + 1) })
            {
                p.r += s.r / 4;
                p.g += s.g / 4;
                p.b += s.b / 4;
                p.a += s.a / 4;
            }
        }
    }
    return half;
}

// A square picture turned clockwise on screen by a number of quarter turns
// about its centre: pixels move, nothing is resampled.
Picture quarterTurns (const Picture& source, int turns)
{
    auto turned = source;
    const auto last = source.width - 1;
    for (int t = 0; t < ((turns % 4) + 4) % 4; ++t)
    {
        const auto before = turned;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                turned.at (x, y) = before.at (y, last - x); // what was to the left now stands above
    }
    return turned;
}

void drawOver (Picture& destination, const Picture& source, int left, int top)
{
    for (int y = 0; y < source.height; ++y)
    {
        for (int x = 0; x < source.width; ++x)
        {
            const auto& s = source.at (x, y);
            auto& d = destination.at (left + x, top + y);
            const auto keep = 1.0 - s.a / 255.0;
            d = { s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep };
        }
    }
}
} // namespace

TEST (EditorSnapshot, OffFaceIsBackgroundWithKnobsOver)
{
    OpenPedal open (false);
    const float defaults[] { 0.65f, 0.5f, 0.2f, 0.8f };

    const auto drawn = snapshot (*open.editor);
    ASSERT_EQ (drawn.getBounds(), juce::Rectangle<int> (0, 0, 300, 460));
    EXPECT_EQ (countDifferences (drawn, expectedOffFace (defaults)), 0);
}

TEST (EditorSnapshot, OnDiffersFromOffOnlyInsideGlowSquare)
{
    OpenPedal open;
    const auto lit = snapshot (*open.editor);
    open.parameter ("on").setValueNotifyingHost (0.0f);
    const auto unlit = snapshot (*open.editor);

    EXPECT_EQ (countDifferences (lit, unlit, glowSquare), 0);
    EXPECT_GT (countDifferences (lit.getClippedImage (glowSquare), unlit.getClippedImage (glowSquare)), 1000);

    // Inside the LED and clear of the highlight: the LED's own opaque red.
    EXPECT_EQ (lit.getPixelAt (152, 336), juce::Colour (0xffff5a40));
    // The highlight's centre: white at 0.75 over the LED.
    const auto highlight = lit.getPixelAt (148, 331);
    EXPECT_GT (highlight.getGreen(), 200);
    EXPECT_GT (highlight.getBlue(), 190);
}

TEST (EditorSnapshot, KnobPointerFollowsValue)
{
    const struct
    {
        const char* name;
        int knob;
        float value;
        float angle;
    } cases[] {
        { "fuzz default", 0, 0.65f, 0.72f },   { "silt default", 1, 0.5f, 0.0f },
        { "starve default", 2, 0.2f, -1.44f }, { "level default", 3, 0.8f, 1.44f },
        { "minimum", 0, 0.0f, -2.4f },         { "maximum", 3, 1.0f, 2.4f },
        { "quarter", 1, 0.25f, -1.2f },        { "three quarters", 2, 0.75f, 1.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPedal open;
        open.parameter (knobSpecs[c.knob].id).setValueNotifyingHost (c.value);
        auto& knob = Inspector::knob (*open.editor, c.knob);

        EXPECT_NEAR (pointerAngle (snapshot (knob)), c.angle, 0.03f);
    }
}

TEST (EditorSnapshot, SliderStyleDoesNotChangeTheKnob)
{
    OpenPedal open;
    auto& knob = Inspector::knob (*open.editor, 0);
    const auto rotary = snapshot (knob);

    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::Rotary, juce::Slider::LinearVertical })
    {
        SCOPED_TRACE ((int) style);
        knob.setSliderStyle (style);
        EXPECT_EQ (countDifferences (snapshot (knob), rotary), 0);
    }
}

// The face against the artwork files composed here without any of the
// drawing calls: libpng decodes, a 2 by 2 mean halves, the knobs stand at
// quarter turns so that turning them moves whole pixels, and each is laid
// over the background at its centre.
TEST (EditorSnapshot, OffFaceMatchesTheArtworkComposedIndependently)
{
    const auto quarter = juce::MathConstants<float>::halfPi;
    const struct
    {
        float value;
        int turns;
    } knobs[numKnobs] { { (2.4f + quarter) / 4.8f, 1 }, // pointer at three o'clock
                        { 0.5f, 0 },
                        { (2.4f - quarter) / 4.8f, -1 }, // nine o'clock
                        { 0.5f, 0 } };

    OpenPedal open (false);
    for (int i = 0; i < numKnobs; ++i)
        open.parameter (knobSpecs[i].id).setValueNotifyingHost (knobs[i].value);
    const auto drawn = snapshot (*open.editor);

    auto expected = halve (decodeWithLibpng (BinaryData::background_png, BinaryData::background_pngSize));
    ASSERT_EQ (expected.width, 300);
    ASSERT_EQ (expected.height, 460);
    const auto knob = halve (decodeWithLibpng (BinaryData::knob_png, BinaryData::knob_pngSize));
    ASSERT_EQ (knob.width, 60);
    for (int i = 0; i < numKnobs; ++i)
        drawOver (expected, quarterTurns (knob, knobs[i].turns), knobSpecs[i].x - 30, knobSpecs[i].y - 30);

    // The renderer works in 8-bit fixed point: the mean rounds to the nearest
    // level, and a knob edge pixel is premultiplied and blended once each.
    // That stays within 2 levels; a knob turned the wrong way, off by a pixel
    // or scaled otherwise differs by tens of levels over hundreds of pixels.
    int worst = 0, offPixels = 0;
    for (int y = 0; y < 460; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            const auto d = drawn.getPixelAt (x, y);
            const auto& e = expected.at (x, y);
            const auto difference = std::max ({ std::abs (d.getRed() - e.r), std::abs (d.getGreen() - e.g),
                                                std::abs (d.getBlue() - e.b), std::abs (d.getAlpha() - e.a) });
            worst = std::max (worst, (int) std::ceil (difference));
            if (difference > 2.5)
                ++offPixels;
        }
    }
    EXPECT_EQ (offPixels, 0) << "worst difference " << worst << " levels";
}
