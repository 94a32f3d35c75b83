/*
 * Runs the pedal and two ReferenceChain objects, one per channel, side by side over the same
 * 600-sample stereo noise, block by block. It requires every output sample and every block's
 * published level to match bit for bit. Each case picks a rate, a block size, two knob sets and an
 * amplitude. The knobs switch to the second set at the first block that starts at or after sample
 * 300.
 */
#include "ReferenceChain.h"

#include <gtest/gtest.h>

using namespace chaintest;

namespace
{
// A rate of 0 is the sentinel for a pedal and references that are left unprepared.
struct ReferenceCase
{
    const char* name;
    double rate;           // 0: never prepared
    int blockSize;
    Knobs first, second;   // the knobs switch from first to second half-way
    float amplitude;
};

const Knobs defaults;
const Knobs hot { 1.0f, 0.0f, 0.0f, 1.0f, 1.0f };
const Knobs starved { 0.0f, 1.0f, 1.0f, 0.0f, 1.0f };
const Knobs midway { 0.3f, 0.7f, 0.55f, 0.4f, 1.0f };
const Knobs off { 0.65f, 0.5f, 0.2f, 0.8f, 0.0f };

// Block sizes of 1 and 7 give many knob reads and a ragged last block. The 4 kHz case falls below
// the tone corner switch. The 1e30 amplitude is loud but finite. The off knobs, with on at 0,
// check a published level of zero.
const ReferenceCase referenceCases[] {
    { "48k, 64, defaults to hot",        48000.0, 64,  defaults, hot,      0.5f },
    { "44.1k, 7, hot to starved",        44100.0, 7,   hot,      starved,  0.8f },
    { "96k, 512, starved to midway",     96000.0, 512, starved,  midway,   0.3f },
    { "48k, 1, midway to defaults",      48000.0, 1,   midway,   defaults, 1.0f },
    { "22.05k, 100, off to defaults",    22050.0, 100, off,      defaults, 0.5f },
    { "4k, 33, defaults to starved",     4000.0,  33,  defaults, starved,  0.5f },
    { "48k, 128, loud but finite",       48000.0, 128, defaults, hot,      1.0e30f },
    { "never prepared, 50",              0.0,     50,  defaults, midway,   0.5f },
};
} // namespace

// The pedal against the chain written straight from its formulas, to the bit:
// output samples, every block's published level, across knob changes that
// make the smoothers glide and the silt one-poles recompute.
TEST (ChainReference, PedalMatchesReferenceBitForBit)
{
    constexpr int length = 600;

    for (const auto& c : referenceCases)
    {
        SCOPED_TRACE (c.name);

        Pedal pedal;
        ReferenceChain reference[2];
        if (c.rate > 0.0)
        {
            pedal.prepareToPlay (c.rate, c.blockSize);
            for (auto& r : reference)
                r.prepare (c.rate);
        }

        auto actual = stereoNoise (length, 17, c.amplitude);
        auto expected = actual;
        std::vector<float*> pointers (2);
        juce::MidiBuffer midi;

        for (int start = 0; start < length; start += c.blockSize)
        {
            // With a block size of 7, the block at 294 still uses the first knobs for samples 294
            // to 300, and the switch comes at 301.
            const auto& knobs = start < length / 2 ? c.first : c.second;
            const auto blockLength = juce::jmin (c.blockSize, length - start);
            setKnobs (pedal, knobs);

            for (size_t ch = 0; ch < 2; ++ch)
                pointers[ch] = actual[ch].data() + start;

            juce::AudioBuffer<float> buffer (pointers.data(), 2, blockLength);
            pedal.processBlock (buffer, midi);

            {
                // Denormals are flushed while the references run, so the bit comparison does not
                // depend on how subnormal filter states would round.
                juce::ScopedNoDenormals noDenormals;
                for (size_t ch = 0; ch < 2; ++ch)
                    reference[ch].processBlock (expected[ch].data() + start, blockLength, knobs);
            }

            const auto a = std::fabs (reference[0].lastTone);
            // The expected level is the magnitude of channel 0's last tone sample, clamped to 1:
            // -1.7 gives 1 and -0.3 gives 0.3. With on below 0.5 it is 0.
            const auto level = knobs.on >= 0.5f ? (a < 1.0f ? a : 1.0f) : 0.0f;
            ASSERT_EQ (bitsOf (pedal.outputLevel.load()), bitsOf (level)) << "block at " << start;
        }

        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (bitsOf (actual[ch][(size_t) i]), bitsOf (expected[ch][(size_t) i])) << "sample " << i;
        }
    }
}
