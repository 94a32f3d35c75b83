#include "PedalEditor.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Disc
{
    double centreX = 0, centreY = 0;
    double diameter = 0;          // from the covered area
    double spanX = 0, spanY = 0;  // extent of the mostly opaque pixels
};

Disc measureDisc (const juce::Image& image)
{
    double coverage = 0, sumX = 0, sumY = 0;
    int minX = image.getWidth(), maxX = -1, minY = image.getHeight(), maxY = -1;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = pixels.getPixelColour (x, y).getAlpha() / 255.0;
            coverage += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
            if (alpha > 0.5)
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
                minY = std::min (minY, y);
                maxY = std::max (maxY, y);
            }
        }
    }

    if (coverage == 0)
        return {};
    return { sumX / coverage, sumY / coverage, 2.0 * std::sqrt (coverage / juce::MathConstants<double>::pi),
             (double) (maxX - minX + 1), (double) (maxY - minY + 1) };
}

// Paints the knob with nothing clipping it, its top left at (origin, origin)
// of a canvas large enough for the disc at any turn.
Disc paintAndMeasure (PedalEditor::Knob& knob, int origin, int canvasSide)
{
    juce::Image canvas (juce::Image::ARGB, canvasSide, canvasSide, true);
    {
        juce::Graphics g (canvas);
        g.setOrigin ({ origin, origin });
        knob.paint (g);
    }

    auto disc = measureDisc (canvas);
    disc.centreX -= origin;
    disc.centreY -= origin;
    return disc;
}
} // namespace

// Bounds that are not square: the image keeps its proportions, scaled to the
// width, and turns about the centre of the bounds, so the disc swings about
// that centre instead of turning in place.
TEST (ImageKnob, DiscKeepsItsShapeAndTurnsAboutTheCentreOfItsBounds)
{
    const struct
    {
        int width, height;
    } sizes[] { { 60, 60 }, { 60, 100 }, { 100, 60 } };
    const double values[] { 0.0, 0.3, 0.5, 0.75, 1.0 };

    // The disc as the artwork itself has it, read straight from the file.
    const auto image = juce::ImageFileFormat::loadFrom (BinaryData::knob_png, BinaryData::knob_pngSize);
    ASSERT_TRUE (image.isValid());
    const auto source = measureDisc (image);

    for (const auto& size : sizes)
    {
        for (const auto value : values)
        {
            SCOPED_TRACE (testing::Message() << size.width << " x " << size.height << " at " << value);

            PedalEditor::Knob knob;
            knob.setRange (0.0, 1.0);
            knob.setValue (value, juce::dontSendNotification);
            knob.setBounds (0, 0, size.width, size.height);

            // Scaled by width / image width on both axes, then turned
            // clockwise on screen about (w / 2, h / 2).
            const auto scale = size.width / (double) image.getWidth();
            const auto angle = value * 4.8 - 2.4;
            const auto pivotX = size.width / 2.0, pivotY = size.height / 2.0;
            const auto offsetX = source.centreX * scale - pivotX, offsetY = source.centreY * scale - pivotY;
            const auto expectedX = pivotX + offsetX * std::cos (angle) - offsetY * std::sin (angle);
            const auto expectedY = pivotY + offsetX * std::sin (angle) + offsetY * std::cos (angle);

            const auto disc = paintAndMeasure (knob, 100, 300);

            // Resampling blurs the edge evenly: the covered area keeps its
            // centre and size to about a hundredth of a pixel, well inside
            // these bounds, while a wrong pivot moves the centre by pixels and
            // a height-based scale changes the area by more than a third. The
            // spans count whole pixels past half cover and may lose one.
            EXPECT_NEAR (disc.centreX, expectedX, 0.1);
            EXPECT_NEAR (disc.centreY, expectedY, 0.1);
            EXPECT_NEAR (disc.diameter, source.diameter * scale, 0.25);
            EXPECT_NEAR (disc.spanX, source.spanX * scale, 1.25);
            EXPECT_NEAR (disc.spanY, source.spanY * scale, 1.25);
        }
    }
}
