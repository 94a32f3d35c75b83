/*
 * Synthesises stereo plucked-string audio: six notes start a quarter second apart, and each is a
 * Karplus-Strong delay line of noise that is averaged and damped as it recirculates, summed into
 * each channel in turn. One noise generator feeds every line, so the right channel's plucks differ
 * from the left's.
 */
#include "TestSignal.h"

#include <cstddef>
#include <cstdint>

namespace host
{
std::vector<std::vector<float>> pluckedStrings (int sampleRate, double seconds)
{
    const auto numSamples = (size_t) (seconds * sampleRate);
    std::vector<std::vector<float>> channels (2, std::vector<float> (numSamples, 0.0f));

    // E2, A2, D3, G3, B3, E4, strummed a note every quarter second, then the chord rings.
    const double frequencies[] { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const auto noteSpacing = (size_t) (0.25 * sampleRate);

    uint32_t noise = 0x12345678u;
    auto nextNoise = [&noise]
    {
        // Linear congruential step; its state carries across notes and channels.
        noise = noise * 1664525u + 1013904223u;
        return (float) ((double) (noise >> 8) / (double) (1u << 23)) * 2.0f - 1.0f;
    };

    for (auto& channel : channels)
    {
        for (size_t note = 0; note < 6; ++note)
        {
            // The line length sets the pitch, e.g. 48000 / 110 truncates to 436 samples for A2.
            const auto period = (size_t) (sampleRate / frequencies[note]);
            std::vector<float> line (period);
            for (auto& s : line)
                s = nextNoise() * 0.1f;

            float previous = 0.0f;
            for (size_t i = note * noteSpacing, k = 0; i < numSamples; ++i, ++k)
            {
                auto& sample = line[k % period];
                // Each pass averages a sample with the one read before it and scales by 0.996, so
                // the string dulls and dies away.
                const auto averaged = 0.996f * 0.5f * (sample + previous);
                previous = sample;
                channel[i] += sample;
                sample = averaged;
            }
        }
    }

    return channels;
}
} // namespace host
