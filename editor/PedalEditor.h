#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Pedal;

class PedalEditor final : public juce::AudioProcessorEditor
{
public:
    explicit PedalEditor (Pedal&);
    ~PedalEditor() override;

    void paint (juce::Graphics&) override;

private:
    Pedal& pedal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalEditor)
};
