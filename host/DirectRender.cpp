/*
 * Renders the input through a Pedal in this process. It prepares the Pedal, applies each knob
 * value by parameter id, skipping unknown ids, and processes a copy of the input in place block by
 * block. It returns that copy together with the output level read after the last block.
 */
#include "DirectRender.h"

#include "Pedal.h"

namespace host
{
DirectRender renderThroughPedal (const std::vector<std::vector<float>>& input, double sampleRate, int blockSize,
                                 const std::vector<KnobValue>& values)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    Pedal pedal;
    pedal.prepareToPlay (sampleRate, blockSize);

    for (const auto& value : values)
        if (auto* parameter = pedal.apvts.getParameter (value.parameter.id))
            parameter->setValueNotifyingHost ((float) value.normalized);

    DirectRender render { input, 0.0f };
    // Every channel is taken to be as long as the first; empty input processes no blocks.
    const auto numSamples = input.empty() ? 0 : (int) input[0].size();
    std::vector<float*> channels (render.output.size());
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
            channels[ch] = render.output[ch].data() + start;

        // The last block may be short: for example, 1000 samples with blocks of 512 run as 512,
        // then 488.
        juce::AudioBuffer<float> buffer (channels.data(), (int) channels.size(), std::min (blockSize, numSamples - start));
        pedal.processBlock (buffer, midi);
    }

    render.outputLevel = pedal.outputLevel.load();
    return render;
}
} // namespace host
