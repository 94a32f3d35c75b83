#include "EditorHarness.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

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
