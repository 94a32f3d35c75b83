/*
 * Each knob scales the knob image to its own width and rotates it by its current value.
 */
#include "PedalEditor.h"

#include <BinaryData.h>

PedalEditor::Knob::~Knob() = default;

void PedalEditor::Knob::paint (juce::Graphics& g)
{
    const auto image = juce::ImageCache::getFromMemory (BinaryData::knob_png, BinaryData::knob_pngSize);
    const auto proportion = (float) valueToProportionOfLength (getValue());

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto width = (float) getWidth();
    const auto scale = width / (float) image.getWidth();
    // The proportion 0 to 1 maps to -2.4 to 2.4 radians, about ±137.5°; 0.5 leaves the image
    // upright.
    const auto angle = proportion * 4.8f - 2.4f;

    // Scale about the top left, then turn about the centre of the bounds.
    const auto transform = juce::AffineTransform::scale (scale)
                               .rotated (angle, width * 0.5f, (float) getHeight() * 0.5f);
    g.drawImageTransformed (image, transform, false);
}
