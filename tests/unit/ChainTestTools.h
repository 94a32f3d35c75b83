/*
 * Helpers shared by the chain tests. They convert and compare floats at the bit level, and they
 * flatten a ChannelState into a float list so two records can be compared to the bit. They also
 * write knobs directly, make seeded noise, and feed channel vectors through processBlock in place.
 */
#pragma once

#include "PedalInspector.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace chaintest
{
inline uint32_t bitsOf (float value)
{
    uint32_t bits;
    // memcpy reinterprets the float's bits without the undefined behaviour of a pointer cast;
    // floatFromBits does the reverse.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

inline float floatFromBits (uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

inline std::vector<float> fieldsOf (const ChannelState& r)
{
    // The order of fields is fixed, so two flattenings line up element by element. Any field left
    // out here is not compared by sameRecord.
    std::vector<float> fields { r.sampleRate, r.envelopeCoeff, r.smoothingCoeff, r.lastSilt,
                                r.drive.current, r.drive.target, r.starveThreshold.current, r.starveThreshold.target,
                                r.outputGain.current, r.outputGain.target, r.envelope, r.lastDriven, r.lastTone };

    for (auto* p : { &r.crossoverLow1, &r.crossoverLow2, &r.crossoverHigh1, &r.crossoverHigh2, &r.postHighPass,
                     &r.dcBlocker })
        fields.insert (fields.end(), { p->g, p->state });

    const auto& t = r.toneFilter;
    fields.insert (fields.end(), { t.a1, t.a2, t.a3, t.k, t.ic1eq, t.ic2eq });

    for (auto& b : r.antiAlias)
        fields.insert (fields.end(), { b.b0, b.b1, b.b2, b.a1, b.a2, b.z1, b.z2 });

    // The flag is stored as 1 or 0 so it sits in the same float list as the other fields.
    fields.push_back (r.smoothersPrimed ? 1.0f : 0.0f);
    return fields;
}

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // Unlike ==, memcmp counts a NaN as equal to the same NaN pattern and tells +0 from -0.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Every field equal to the bit, so NaN states compare as well.
inline bool sameRecord (const ChannelState& a, const ChannelState& b)
{
    return sameBits (fieldsOf (a), fieldsOf (b));
}

struct Knobs
{
    float fuzz = 0.65f, silt = 0.5f, starve = 0.2f, level = 0.8f, on = 1.0f;
};

inline void setKnobs (Pedal& pedal, const Knobs& knobs)
{
    // Writes straight into the parameter atomics, with no range check and no host notification,
    // which is how the recovery tests can feed NaN knobs.
    pedal.apvts.getRawParameterValue ("fuzz")->store (knobs.fuzz);
    pedal.apvts.getRawParameterValue ("silt")->store (knobs.silt);
    pedal.apvts.getRawParameterValue ("starve")->store (knobs.starve);
    pedal.apvts.getRawParameterValue ("level")->store (knobs.level);
    pedal.apvts.getRawParameterValue ("on")->store (knobs.on);
}

// Deterministic white noise in [-amplitude, amplitude).
inline std::vector<float> noise (int length, uint32_t seed, float amplitude = 0.5f)
{
    std::vector<float> samples ((size_t) length);
    for (auto& s : samples)
    {
        // Each step advances a 32-bit linear congruential generator with wrap-around. The top 24
        // bits divided by 2^23 lie in [0, 2), so subtracting 1 gives [-1, 1); for example, top
        // bits of 8388608 give 0.
        seed = seed * 1664525u + 1013904223u;
        s = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

using Channels = std::vector<std::vector<float>>;

inline Channels stereoNoise (int length, uint32_t seed, float amplitude = 0.5f)
{
    // The right channel uses seed + 1 so that the two channels differ.
    return { noise (length, seed, amplitude), noise (length, seed + 1, amplitude) };
}

// Runs the channels through processBlock in place, block by block.
inline void processInBlocks (Pedal& pedal, Channels& channels, int blockSize)
{
    const auto length = channels.empty() ? 0 : (int) channels[0].size();
    std::vector<float*> pointers (channels.size());
    juce::MidiBuffer midi;

    // When the length is not a multiple of the block size, the last block is shorter: 700 samples
    // in blocks of 256 go as 256, 256 and 188.
    for (int start = 0; start < length; start += blockSize)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
            pointers[ch] = channels[ch].data() + start;

        juce::AudioBuffer<float> buffer (pointers.data(), (int) channels.size(),
                                         juce::jmin (blockSize, length - start));
        pedal.processBlock (buffer, midi);
    }
}

inline void processEmptyBlock (Pedal& pedal, int numChannels = 2)
{
    float dummy = 0.0f;
    // There is always at least one pointer, aimed at a dummy, so the buffer gets a valid array
    // even with zero channels.
    std::vector<float*> pointers ((size_t) juce::jmax (1, numChannels), &dummy);
    juce::AudioBuffer<float> buffer (pointers.data(), numChannels, 0);
    juce::MidiBuffer midi;
    pedal.processBlock (buffer, midi);
}
} // namespace chaintest
