/*
 * Paints the editor's face and handles footswitch presses. The background image is stretched to
 * the bounds, and the LED glow, body and highlight are drawn on top only while isOn is set. A
 * press inside the hit radius sends the opposite of isOn through onAttachment. The attachment's
 * callback then updates isOn and repaints.
 */
#include "PedalEditor.h"

#include <BinaryData.h>

#include <math.h>

void PedalEditor::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto bounds = getLocalBounds().toFloat();

    {
        const auto background = juce::ImageCache::getFromMemory (BinaryData::background_png,
                                                                 BinaryData::background_pngSize);
        g.drawImage (background, bounds, juce::RectanglePlacement::stretchToFit, false);
    }

    if (! isOn)
        return;

    const auto cx = ledCentre.x, cy = ledCentre.y;

    // The true flag makes the gradient radial: strong red at the centre, fading to transparent at
    // radius 24, which matches the 48-wide ellipse.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xd0ff3020), cx, cy,
                                             juce::Colour (0x00ff3020), cx + 24.0f, cy + 0.0f, true));
    g.fillEllipse (juce::Rectangle<float> (cx - 24.0f, cy - 24.0f, 48.0f, 48.0f));

    g.setColour (juce::Colour (0xffff5a40));
    g.fillEllipse (juce::Rectangle<float> (cx - 5.5f, cy - 5.5f, 11.0f, 11.0f));

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    // The 3.5-wide highlight is centred 1.5 left of and 2 above the LED centre.
    g.fillEllipse (juce::Rectangle<float> (cx - 1.5f - 1.75f, cy - 2.0f - 1.75f, 3.5f, 3.5f));
}

void PedalEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto distance = hypotf (event.position.x - footswitchCentre.x, event.position.y - footswitchCentre.y);

    // Strict: exactly on the radius, or NaN, is outside. The new value comes
    // from the mirror, so a press before a pending update lands sends nothing.
    if (distance < footswitchHitRadius)
        onAttachment.setValueAsCompleteGesture (isOn ? 0.0f : 1.0f);
}

// The lambda captures this, so it may only be called while the editor exists.
std::function<void (float)> PedalEditor::footswitchCallback()
{
    return [this] (float value)
    {
        isOn = value > 0.5f;
        repaint();
    };
}
