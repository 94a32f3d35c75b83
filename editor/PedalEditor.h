#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "KnobTable.h"

#include <array>
#include <functional>
#include <memory>

class Pedal;

// The pedal window: a fixed face drawn from the background image, four image
// knobs bound to the knob parameters, and a footswitch that toggles "on".
class PedalEditor final : public juce::AudioProcessorEditor,
                          private juce::Timer
{
public:
    explicit PedalEditor (Pedal&);
    ~PedalEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // A rotary slider whose whole face is the knob image, turned by its value.
    struct Knob final : public juce::Slider
    {
        Knob() = default;
        ~Knob() override;

        void paint (juce::Graphics&) override;
    };

    static constexpr int knobSize = 60;
    static constexpr float footswitchHitRadius = 27.0f;
    static inline const juce::Rectangle<int> levelRepaintArea { 60, 20, 180, 150 };

private:
    void timerCallback() override;

    // The change callback of onAttachment: mirrors "on" into isOn and repaints.
    std::function<void (float)> footswitchCallback();

    Pedal& pedal;
    juce::Point<float> ledCentre { 150.0f, 334.0f };
    juce::Point<float> footswitchCentre { 150.0f, 395.0f };
    bool isOn = true;
    float smoothedLevel = 0.0f;
    std::array<Knob, numKnobs> knobs;
    // After the knobs, so that each attachment goes while its knob still exists.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    juce::ParameterAttachment onAttachment;

    friend struct PedalEditorInspector; // lets tests drive the timer and read the mirrors

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalEditor)
};
