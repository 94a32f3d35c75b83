/*
 * Builds the processor with a stereo input and output and a parameter tree from
 * createParameterLayout, then caches each knob's raw-value pointer. It also creates the editor,
 * accepts only matching mono or stereo layouts, and gives the host its entry point.
 */
#include "Pedal.h"
#include "PedalEditor.h"

Pedal::Pedal()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "state", createParameterLayout())
{
    // Slot i holds knobSpecs row i, so the audio thread's knobParams[0] is always the fuzz knob.
    for (size_t i = 0; i < knobParams.size(); ++i)
        knobParams[i] = apvts.getRawParameterValue (knobSpecs[i].id);
}

Pedal::~Pedal() = default;

juce::AudioProcessorEditor* Pedal::createEditor()
{
    return new PedalEditor (*this);
}

bool Pedal::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (layouts.getMainInputChannelSet() != out)
        return false;

    if (out == juce::AudioChannelSet::mono())
        return true;

    return out == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Pedal();
}
