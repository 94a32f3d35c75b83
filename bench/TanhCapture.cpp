/*
 * Re-runs the chain's per-channel steps on a ChannelState and records every argument passed to
 * tanhf. For each block, the knobs set the smoother targets, and silt re-tunes the five one-pole
 * filters. Then each sample is split into a low band and a driven high band. The driven band is
 * interpolated into four sub-samples, each passed through one or two tanhf calls and the
 * anti-alias pair. Output starts as a copy of the input and is overwritten sample by sample.
 */
#include "TanhCapture.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>


TanhCapture captureTanhArguments (const std::vector<float>& input, float sampleRate, int blockSize,
                                  const KnobValues& knobs)
{
    juce::ScopedNoDenormals noDenormals;

    ChannelState r;
    r.prepare (sampleRate);

    TanhCapture capture;
    capture.output = input;

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        auto& arguments = capture.argumentsPerBlock.emplace_back();

        // Fuzz 0 to 1 maps to 16 to 58 dB; for example, 0.65 gives 43.3 dB, a gain of about 146.
        r.drive.target = powf (10.0f, ((knobs.fuzz * 42.0f) + 16.0f) / 20.0f);
        // The filters are re-tuned only when silt differs from the last value seen.
        if (! (knobs.silt == r.lastSilt))
        {
            r.lastSilt = knobs.silt;
            // The cutoff runs from 60 Hz at silt 0 to 320 Hz at silt 1; silt 0.5 gives about 138.6
            // Hz.
            const auto fc = powf (5.3333335f, knobs.silt) * 60.0f;
            for (auto* onePole : { &r.crossoverLow1, &r.crossoverLow2, &r.crossoverHigh1, &r.crossoverHigh2,
                                   &r.postHighPass })
                onePole->setCutoff (fc, r.sampleRate);
        }
        // Starve 0.2 gives a threshold of 0.16.
        r.starveThreshold.target = knobs.starve * 0.8f;
        // Level 0.8 gives 0 dB, a gain of 1; level 0 gives -24 dB, about 0.063.
        r.outputGain.target = powf (10.0f, ((knobs.level * 30.0f) - 24.0f) / 20.0f);

        // On the first block the smoothers jump to their targets instead of gliding from their
        // starting values.
        if (! r.smoothersPrimed)
        {
            r.drive.current = r.drive.target;
            r.starveThreshold.current = r.starveThreshold.target;
            r.outputGain.current = r.outputGain.target;
            r.smoothersPrimed = true;
        }

        const auto end = std::min (input.size(), start + (size_t) blockSize);
        for (size_t i = start; i < end; ++i)
        {
            r.drive.step (r.smoothingCoeff);
            r.starveThreshold.step (r.smoothingCoeff);
            r.outputGain.step (r.smoothingCoeff);

            const auto x = input[i];
            const auto low = r.crossoverLow2.lowPass (r.crossoverLow1.lowPass (x));
            const auto driven = r.crossoverHigh2.highPass (r.crossoverHigh1.highPass (x)) * r.drive.current;
            const auto th = r.starveThreshold.current;
            float y = 0.0f;

            for (int j = 1; j <= 4; ++j)
            {
                // Linear steps from the previous driven sample: j = 1 is a quarter of the way, and
                // j = 4 lands on driven itself.
                const auto u = (((driven - r.lastDriven) * (float) j) * 0.25f) + r.lastDriven;
                r.envelope = r.envelope + ((std::abs (u) - r.envelope) * r.envelopeCoeff);

                arguments.push_back ((r.envelope * 0.35f) + u);
                const auto t = tanhf (arguments.back());
                const auto d = std::abs (t) - th;
                auto s = 0.0f;

                if (d > 0.0f)
                {
                    // The excess over the threshold is rescaled. With th 0.16 and |t| 0.58, d is
                    // 0.42, 0.42 / 0.84 = 0.5, and times 2.5 that is 1.25, carrying the sign of t.
                    // Below the threshold, s stays 0.
                    arguments.push_back (std::copysign (d / (1.0f - th), t) * 2.5f);
                    s = tanhf (arguments.back());
                }

                // The filters see all four sub-samples, but only the last one's result is kept as
                // y.
                y = r.antiAlias[1].process (r.antiAlias[0].process (s));
            }

            r.lastDriven = driven;
            const auto tone = r.toneFilter.process (r.postHighPass.highPass (r.dcBlocker.highPass (y)));
            // One fifth of the filtered fuzz path is added to the clean low band, then scaled by
            // the level gain.
            capture.output[i] = ((tone * 0.2f) + low) * r.outputGain.current;
        }
    }

    return capture;
}
