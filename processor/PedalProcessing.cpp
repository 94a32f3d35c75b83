#include "Pedal.h"
#include "SampleRates.h"

void Pedal::prepareToPlay (double sampleRate, int)
{
    // Coefficients from such a rate never give a finite or bounded sample,
    // and a restart would prepare at that rate again. The last good set-up
    // (or none) serves better until the host names a usable rate.
    if (! isServedSampleRate (sampleRate))
        return;

    for (auto& r : channels)
        r.prepare ((float) sampleRate);
}

void Pedal::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto fuzz = knobParams[0]->load();
    const auto silt = knobParams[1]->load();
    const auto starve = knobParams[2]->load();
    const auto level = knobParams[3]->load();
    const bool on = onParam->load() >= 0.5f; // NaN is off

    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) channels.size());

    if (numChannels > 0)
    {
        const auto gainTarget = powf (10.0f, ((level * 30.0f) - 24.0f) / 20.0f);
        const auto thresholdTarget = starve * 0.8f;
        const auto driveDb = (fuzz * 42.0f) + 16.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& r = channels[(size_t) ch];

            r.drive.target = powf (10.0f, driveDb / 20.0f);

            if (! (silt == r.lastSilt))
            {
                r.lastSilt = silt;
                const auto fc = powf (5.3333335f, silt) * 60.0f; // 60 Hz to 320 Hz

                for (auto* onePole : { &r.crossoverLow1, &r.crossoverLow2, &r.crossoverHigh1,
                                       &r.crossoverHigh2, &r.postHighPass })
                    onePole->setCutoff (fc, r.sampleRate);
            }

            r.starveThreshold.target = thresholdTarget;
            r.outputGain.target = gainTarget;

            if (! r.smoothersPrimed)
            {
                r.drive.current = r.drive.target;
                r.starveThreshold.current = thresholdTarget;
                r.outputGain.current = gainTarget;
                r.smoothersPrimed = true;
            }

            auto* data = buffer.getWritePointer (ch);
            const auto numSamples = buffer.getNumSamples();

            for (int start = 0; start < numSamples; start += chunkSize)
                processChunk (r, data + start, juce::jmin (chunkSize, numSamples - start), on);
        }
    }

    // The level reports this block's last tone sample, poisoned or not; a
    // restart only decides what the next block starts from.
    const auto a = std::abs (channels[0].lastTone);
    const auto m = (a < 1.0f) ? a : 1.0f; // NaN reads as full scale

    for (int ch = 0; ch < numChannels; ++ch)
        if (! channels[(size_t) ch].isSound())
            channels[(size_t) ch].restart();

    outputLevel.store (on ? m : 0.0f);
}

// The chain runs in stages over a short chunk of samples rather than one
// sample at a time. The saturations are by far the costliest steps and none
// of them feeds the envelope or the interpolation, so gathering them lets the
// processor overlap dozens of independent tanhf calls. Each state still sees
// exactly the sequence of operations of the per-sample chain, so every bit
// of the output is the same.
void Pedal::processChunk (ChannelState& r, float* data, int numSamples, bool on) noexcept
{
    float low[chunkSize], threshold[chunkSize], gain[chunkSize];
    float saturated[chunkSize * 4];

    // Smoothers, crossover, drive, and the four interpolated sub-samples with
    // their envelope: everything up to the first saturation's argument.
    for (int i = 0; i < numSamples; ++i)
    {
        r.drive.step (r.smoothingCoeff);
        r.starveThreshold.step (r.smoothingCoeff);
        r.outputGain.step (r.smoothingCoeff);

        const auto x = data[i];
        low[i] = r.crossoverLow2.lowPass (r.crossoverLow1.lowPass (x));
        const auto h = r.crossoverHigh2.highPass (r.crossoverHigh1.highPass (x));
        const auto driven = h * r.drive.current;

        // The fourth point comes from the formula too, not from driven.
        for (int j = 1; j <= 4; ++j)
        {
            const auto u = (((driven - r.lastDriven) * (float) j) * 0.25f) + r.lastDriven;
            r.envelope = r.envelope + ((std::abs (u) - r.envelope) * r.envelopeCoeff);
            saturated[i * 4 + j - 1] = (r.envelope * 0.35f) + u;
        }

        r.lastDriven = driven;
        threshold[i] = r.starveThreshold.current;
        gain[i] = r.outputGain.current;
    }

    for (int k = 0; k < numSamples * 4; ++k)
        saturated[k] = tanhf (saturated[k]);

    // Dead zone and second saturation; a NaN d fails the strict test too.
    for (int k = 0; k < numSamples * 4; ++k)
    {
        const auto t = saturated[k];
        const auto th = threshold[k / 4];
        const auto d = std::abs (t) - th;
        saturated[k] = (d > 0.0f) ? tanhf (std::copysign (d / (1.0f - th), t) * 2.5f) : 0.0f;
    }

    // Anti-alias filters at the fourfold rate, keeping every fourth result,
    // then the post filters, the tone filter and the mix.
    for (int i = 0; i < numSamples; ++i)
    {
        float y = 0.0f;

        for (int j = 0; j < 4; ++j)
            y = r.antiAlias[1].process (r.antiAlias[0].process (saturated[i * 4 + j]));

        y = r.postHighPass.highPass (r.dcBlocker.highPass (y));
        const auto tone = r.toneFilter.process (y);
        r.lastTone = tone;

        if (on)
            data[i] = ((tone * 0.2f) + low[i]) * gain[i];
    }
}
