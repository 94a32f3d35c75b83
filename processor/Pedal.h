/*
 * Declares the fuzz processor: a parameter tree of four knobs and a switch, an output level for
 * the editor, and one ChannelState per channel for at most two channels. prepareToPlay sets each
 * record's rate coefficients, and processBlock feeds each channel to processChunk in pieces of at
 * most chunkSize samples.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ChannelState.h"
#include "KnobTable.h"

#include <array>
#include <atomic>
#include <functional>

// The fuzz pedal's audio processor. The audio thread reads the parameters
// only through the five raw-value pointers taken at construction.
class Pedal final : public juce::AudioProcessor
{
public:
    Pedal();
    ~Pedal() override;

    const juce::String getName() const override              { return "Velmora"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override                         {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override             { return 0.2; }
    bool acceptsMidi() const override                        { return false; }
    bool producesMidi() const override                       { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override                          { return true; }

    int getNumPrograms() override                            { return 1; }
    int getCurrentProgram() override                         { return 0; }
    void setCurrentProgram (int) override                    {}
    const juce::String getProgramName (int) override         { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState apvts;
    // Stored once per block: the magnitude of channel 0's last tone sample capped at 1, or 0 while
    // switched off.
    std::atomic<float> outputLevel { 0.0f };

private:
    // processChunk's arrays are sized by this, so it must never receive more samples than this.
    static constexpr int chunkSize = 16;
    static void processChunk (ChannelState&, float* data, int numSamples, bool on) noexcept;

    std::array<std::atomic<float>*, numKnobs> knobParams {};
    // Set in place; apvts is declared above and so is already built here.
    std::atomic<float>* onParam = apvts.getRawParameterValue ("on");
    // Buffer channels past the second are left untouched.
    std::array<ChannelState, 2> channels {};

    friend struct PedalInspector; // lets tests read the channel records

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pedal)
};

// Value-to-text of the four knob parameters: a whole percent, ties to even.
extern const std::function<juce::String (float value, int maximumLength)> percentStringFromValue;
