#include "PedalEditor.h"
#include "Pedal.h"

#include <cmath>

PedalEditor::PedalEditor (Pedal& p)
    : juce::AudioProcessorEditor (p),
      pedal (p),
      onAttachment (*p.apvts.getParameter ("on"), footswitchCallback(), nullptr)
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        const auto& row = knobSpecs[i];

        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setPopupDisplayEnabled (true, false, this, 2000);
        knob.setBounds (row.x - knobSize / 2, row.y - knobSize / 2, knobSize, knobSize);
        addAndMakeVisible (knob);

        knobAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            pedal.apvts, juce::String (row.id), knob);
    }

    // Construction runs on the message thread, so isOn is set before the first paint.
    onAttachment.sendInitialUpdate();

    setSize (300, 460);
    startTimerHz (30);
}

// The timer base stops the timer after the members are gone.
PedalEditor::~PedalEditor() = default;

void PedalEditor::timerCallback()
{
    const auto level = pedal.outputLevel.load();
    const auto coefficient = level > smoothedLevel ? 0.6f : 0.18f;
    const auto candidate = (level - smoothedLevel) * coefficient + smoothedLevel;

    // Steps this small are dropped, not accumulated: a steady level costs no repaint.
    if (std::abs (candidate - smoothedLevel) < 0.002f)
        return;

    smoothedLevel = candidate;
    repaint (levelRepaintArea);
}
