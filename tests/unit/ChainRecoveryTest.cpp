#include "ChainTestTools.h"

#include <gtest/gtest.h>

#include <limits>

using namespace chaintest;

namespace
{
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

bool allFinite (const Channels& channels)
{
    for (const auto& channel : channels)
        for (auto s : channel)
            if (! std::isfinite (s))
                return false;
    return true;
}

// A pedal with some history, so that a restart is visible as a change.
struct WarmPedal : public ::testing::Test
{
    WarmPedal()
    {
        pedal.prepareToPlay (44100.0, 256);
        setKnobs (pedal, {});
        auto warmUp = stereoNoise (700, 11);
        processInBlocks (pedal, warmUp, 256);
    }

    // After the poisoned block both records are as a prepare leaves fresh
    // ones, and normal input gives exactly what a fresh pedal gives.
    void expectRecoveredLikeAFreshPedal (const Knobs& knobs = {})
    {
        Pedal fresh;
        fresh.prepareToPlay (44100.0, 256);

        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_TRUE (sameRecord (PedalInspector::channelsOf (pedal)[ch], PedalInspector::channelsOf (fresh)[ch]))
                << "channel " << ch << " not restarted";

        setKnobs (fresh, knobs);
        setKnobs (pedal, knobs);

        auto expected = stereoNoise (600, 12);
        auto actual = expected;
        processInBlocks (fresh, expected, 256);
        processInBlocks (pedal, actual, 256);

        EXPECT_TRUE (allFinite (actual));
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE (sameBits (actual[ch], expected[ch])) << "channel " << ch;
            EXPECT_TRUE (sameRecord (PedalInspector::channelsOf (pedal)[ch], PedalInspector::channelsOf (fresh)[ch]));
        }
        EXPECT_EQ (pedal.outputLevel.load(), fresh.outputLevel.load());
    }

    Pedal pedal;
};
} // namespace

// One non-finite or overflowing input sample (1e36 overflows the
// interpolation at default fuzz) leaves a NaN in the chain's memory; the
// block after it is clean again. The poisoned block publishes the level of
// its last tone sample as usual.
TEST_F (WarmPedal, RecoversFromAPoisonedInputSample)
{
    for (float poison : { notANumber, infinity, -infinity, 1.0e36f, -1.0e36f })
    {
        SCOPED_TRACE (poison);
        auto signal = stereoNoise (256, 13);
        signal[0][100] = poison;
        signal[1][255] = poison;
        processInBlocks (pedal, signal, 256);

        const auto level = pedal.outputLevel.load();
        EXPECT_TRUE (level >= 0.0f && level <= 1.0f);
        expectRecoveredLikeAFreshPedal();
    }
}

// A host can send NaN for any knob. NaN fuzz or starve gives no NaN output
// at all, yet would silence the fuzz path for ever; NaN silt or level
// spoils the block's output. Either way the next finite block is normal.
TEST_F (WarmPedal, RecoversFromANotANumberKnob)
{
    for (int knob = 0; knob < 4; ++knob)
    {
        SCOPED_TRACE (knobSpecs[knob].id);
        Knobs knobs;
        float* values[] { &knobs.fuzz, &knobs.silt, &knobs.starve, &knobs.level };
        *values[knob] = notANumber;
        setKnobs (pedal, knobs);

        auto signal = stereoNoise (256, 14);
        processInBlocks (pedal, signal, 256);

        // NaN silt reaches the tone filter, whose NaN reads as full scale.
        if (knob == 1)
            EXPECT_EQ (pedal.outputLevel.load(), 1.0f);

        expectRecoveredLikeAFreshPedal();
    }
}

// A NaN knob that arrives with an empty block primes the smoothers with it;
// that too is cleared before the next block.
TEST_F (WarmPedal, RecoversWhenAnEmptyBlockPrimesWithNotANumber)
{
    pedal.prepareToPlay (44100.0, 256);
    setKnobs (pedal, { 0.65f, 0.5f, 0.2f, notANumber, 1.0f });
    processEmptyBlock (pedal);

    expectRecoveredLikeAFreshPedal();
}

// Only the poisoned record restarts; the other carries on untouched, and
// a NaN level knob leaves the published level to the (finite) tone path.
TEST_F (WarmPedal, RestartIsPerChannel)
{
    Pedal twin;
    twin.prepareToPlay (44100.0, 256);
    setKnobs (twin, {});
    auto warmUp = stereoNoise (700, 11);
    processInBlocks (twin, warmUp, 256);

    auto clean = stereoNoise (256, 15);
    auto poisoned = clean;
    poisoned[1][10] = notANumber;
    processInBlocks (twin, clean, 256);
    processInBlocks (pedal, poisoned, 256);

    const auto& channels = PedalInspector::channelsOf (pedal);
    EXPECT_TRUE (sameBits (poisoned[0], clean[0]));
    EXPECT_TRUE (sameRecord (channels[0], PedalInspector::channelsOf (twin)[0]));
    EXPECT_FALSE (channels[1].smoothersPrimed);
    EXPECT_EQ (channels[1].envelope, 0.0f);
    EXPECT_EQ (pedal.outputLevel.load(), twin.outputLevel.load());

    setKnobs (twin, { 0.65f, 0.5f, 0.2f, notANumber, 1.0f });
    auto block = stereoNoise (256, 16);
    processInBlocks (twin, block, 256);
    EXPECT_FALSE (allFinite (block));
    EXPECT_TRUE (std::isfinite (twin.outputLevel.load()));
    EXPECT_LT (twin.outputLevel.load(), 1.0f);
}

// A rate the chain does not serve is ignored, so the restart after a
// poisoned block prepares at the last good rate.
TEST_F (WarmPedal, ABadRateLeavesTheRestartAtTheGoodRate)
{
    for (double rate : { 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -48000.0, 1.0, 999.0, 2.0e6 })
    {
        SCOPED_TRACE (rate);
        pedal.prepareToPlay (rate, 256);

        auto signal = stereoNoise (256, 17);
        signal[0][3] = notANumber;
        signal[1][3] = notANumber;
        processInBlocks (pedal, signal, 256);

        expectRecoveredLikeAFreshPedal();
    }
}

// A record restarts at the rate it was prepared for, up to both ends of the
// served range.
TEST (ChainRecovery, RestartKeepsEveryServedRate)
{
    for (double rate : { 1000.0, 96000.0, 1.0e6 })
    {
        SCOPED_TRACE (rate);
        Pedal pedal, fresh;
        pedal.prepareToPlay (rate, 64);
        fresh.prepareToPlay (rate, 64);
        setKnobs (pedal, {});

        auto signal = stereoNoise (64, 18);
        signal[0][40] = infinity;
        signal[1][40] = -infinity;
        processInBlocks (pedal, signal, 64);

        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_TRUE (sameRecord (PedalInspector::channelsOf (pedal)[ch], PedalInspector::channelsOf (fresh)[ch]))
                << "channel " << ch;
    }
}

// A record that was never prepared restarts as the default record, not as
// one prepared at its nominal 48 kHz: its fuzz path stays exactly 0, and the
// output is the clean low band times the output gain.
TEST (ChainRecovery, ANeverPreparedRecordRestartsAsTheDefaultRecord)
{
    Pedal pedal;
    const Knobs knobs { 0.65f, 0.3f, 0.2f, 0.5f, 1.0f };
    setKnobs (pedal, knobs);

    auto signal = stereoNoise (256, 19);
    signal[0][17] = notANumber;
    signal[1][200] = notANumber;
    processInBlocks (pedal, signal, 256);

    auto& channels = PedalInspector::channelsOf (pedal);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (sameRecord (channels[ch], ChannelState {})) << "channel " << ch;

    const auto input = stereoNoise (512, 20);
    auto output = input;
    processInBlocks (pedal, output, 128);

    const auto corner = powf (floatFromBits (0x40AAAAAB), knobs.silt) * 60.0f;
    const auto gain = powf (10.0f, ((knobs.level * 30.0f) - 24.0f) / 20.0f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        OnePole first, second;
        first.setCutoff (corner, 48000.0f);
        second.setCutoff (corner, 48000.0f);

        for (size_t i = 0; i < input[ch].size(); ++i)
        {
            const auto low = second.lowPass (first.lowPass (input[ch][i]));
            ASSERT_EQ (bitsOf (output[ch][i]), bitsOf (((0.0f * 0.2f) + low) * gain)) << "sample " << i;
        }

        EXPECT_EQ (channels[ch].lastTone, 0.0f);
    }
}
