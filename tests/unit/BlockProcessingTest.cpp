#include "ReferenceChain.h"

#include <gtest/gtest.h>

#include <limits>

using namespace chaintest;

namespace
{
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float pi = floatFromBits (0x40490FDB);

// A prepared stereo pedal at 48 kHz with its knobs at their defaults.
struct PreparedPedal : public ::testing::Test
{
    PreparedPedal()
    {
        pedal.prepareToPlay (48000.0, 512);
        setKnobs (pedal, {});
    }

    ChannelState& record (size_t ch) { return PedalInspector::channelsOf (pedal)[ch]; }

    Pedal pedal;
};
} // namespace

// Targets right after priming, where the smoothers hold them exactly.
TEST (BlockTargets, GainDriveAndThresholdFromTheKnobs)
{
    const struct
    {
        Knobs knobs;
        double gain, gainDigit, drive, driveDigit;   // printed figures and their last digit
    } targetCases[] {
        { { 0.0f, 0.5f, 0.0f, 0.0f, 1.0f }, 0.0630957, 1.0e-7, 6.30957, 1.0e-5 },
        { { 0.65f, 0.5f, 0.2f, 0.8f, 1.0f }, 1.0, 0.0, 146.218, 1.0e-3 },
        { { 1.0f, 0.5f, 1.0f, 1.0f, 1.0f }, 1.99526, 1.0e-5, 794.328, 1.0e-3 },
    };

    for (const auto& c : targetCases)
    {
        SCOPED_TRACE (c.knobs.level);
        Pedal pedal;
        pedal.prepareToPlay (48000.0, 64);
        setKnobs (pedal, c.knobs);
        processEmptyBlock (pedal);

        const auto gain = powf (10.0f, ((c.knobs.level * 30.0f) - 24.0f) / 20.0f);
        const auto drive = powf (10.0f, ((c.knobs.fuzz * 42.0f) + 16.0f) / 20.0f);
        const auto threshold = c.knobs.starve * floatFromBits (0x3F4CCCCD);

        for (const auto& r : PedalInspector::channelsOf (pedal))
        {
            EXPECT_EQ (bitsOf (r.outputGain.target), bitsOf (gain));
            EXPECT_EQ (bitsOf (r.drive.target), bitsOf (drive));
            EXPECT_EQ (bitsOf (r.starveThreshold.target), bitsOf (threshold));
            EXPECT_EQ (bitsOf (r.outputGain.current), bitsOf (gain));
            EXPECT_EQ (bitsOf (r.drive.current), bitsOf (drive));
            EXPECT_EQ (bitsOf (r.starveThreshold.current), bitsOf (threshold));

            EXPECT_NEAR (r.outputGain.target, c.gain, c.gainDigit * 0.5);
            EXPECT_NEAR (r.drive.target, c.drive, c.driveDigit * 0.5);
        }
    }

}

// Silt 0, 0.5 and 1 put the crossover at 60, 138.564 and 320 Hz.
TEST (BlockTargets, SiltOnePolesAtEachRate)
{
    const struct
    {
        double rate;
        float silt, printedG, precision;
    } siltCases[] {
        { 48000.0, 0.0f, 0.00391165f, 1.0e-8f },
        { 48000.0, 0.5f, 0.00898773f, 1.0e-8f },
        { 48000.0, 1.0f, 0.0205172f, 1.0e-7f },
        { 44100.0, 0.5f, 0.00977484602f, 1.0e-11f },
        { 96000.0, 0.5f, 0.0045141f, 1.0e-7f },
    };

    for (const auto& c : siltCases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, silt " << c.silt);
        Pedal pedal;
        pedal.prepareToPlay (c.rate, 64);
        setKnobs (pedal, { 0.65f, c.silt, 0.2f, 0.8f, 1.0f });
        processEmptyBlock (pedal);

        const auto fc = powf (floatFromBits (0x40AAAAAB), c.silt) * 60.0f;
        const auto t = tanf ((fc * pi) / (float) c.rate);
        const auto g = t / (t + 1.0f);

        for (const auto& r : PedalInspector::channelsOf (pedal))
        {
            EXPECT_EQ (r.lastSilt, c.silt);
            for (auto* p : { &r.crossoverLow1, &r.crossoverLow2, &r.crossoverHigh1, &r.crossoverHigh2, &r.postHighPass })
                EXPECT_EQ (bitsOf (p->g), bitsOf (g));
            EXPECT_NEAR (r.crossoverLow1.g, c.printedG, c.precision * 0.5f);
        }
    }

    EXPECT_EQ (powf (floatFromBits (0x40AAAAAB), 0.0f) * 60.0f, 60.0f);
    EXPECT_EQ (powf (floatFromBits (0x40AAAAAB), 1.0f) * 60.0f, 320.0f);
    EXPECT_NEAR (powf (floatFromBits (0x40AAAAAB), 0.5f) * 60.0f, 138.564f, 0.0005f);
}

// The silt one-poles are recomputed exactly when silt differs from the last
// value: +0 and -0 are the same, and NaN differs from everything.
TEST_F (PreparedPedal, SiltCacheRecomputesOnlyOnChange)
{
    const struct
    {
        float first, second;
        bool recomputed;
    } cacheCases[] { { 0.5f, 0.5f, false }, { 0.0f, -0.0f, false }, { 0.5f, 0.25f, true }, { notANumber, notANumber, true } };

    for (const auto& c : cacheCases)
    {
        SCOPED_TRACE (testing::Message() << c.first << " then " << c.second);
        setKnobs (pedal, { 0.65f, c.first, 0.2f, 0.8f, 1.0f });
        processEmptyBlock (pedal);

        const auto marker = 0.123f;
        for (size_t ch = 0; ch < 2; ++ch)
            record (ch).crossoverHigh2.g = marker;

        setKnobs (pedal, { 0.65f, c.second, 0.2f, 0.8f, 1.0f });
        processEmptyBlock (pedal);

        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (record (ch).crossoverHigh2.g == marker, ! c.recomputed);
    }
}

// A block with channels but no samples: targets set, silt recomputed,
// records primed; the level comes from channel 0's lastTone as it stood.
TEST (BlockShape, EmptyBlockSetsUpWithoutProcessing)
{
    Pedal pedal;
    pedal.prepareToPlay (48000.0, 64);
    auto& channels = PedalInspector::channelsOf (pedal);
    channels[0].lastTone = -0.25f;
    channels[1].lastTone = 0.75f;

    setKnobs (pedal, { 0.2f, 0.9f, 0.4f, 0.3f, 1.0f });
    const auto before = channels;
    processEmptyBlock (pedal);

    EXPECT_EQ (pedal.outputLevel.load(), 0.25f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto& r = channels[ch];
        EXPECT_TRUE (r.smoothersPrimed);
        EXPECT_EQ (r.lastSilt, 0.9f);
        EXPECT_EQ (r.drive.current, r.drive.target);
        EXPECT_EQ (r.starveThreshold.current, 0.4f * 0.8f);
        EXPECT_EQ (r.outputGain.current, r.outputGain.target);
        EXPECT_EQ (r.lastTone, before[ch].lastTone);
        EXPECT_EQ (r.crossoverLow1.state, before[ch].crossoverLow1.state);
    }
}

// Channels are processed up to two: with none, no record is touched; with
// one, record 1 stays as it was, unprimed; a third channel is left alone.
TEST (BlockShape, OnlyTheFirstTwoChannelsAreProcessed)
{
    for (int numChannels : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (numChannels);
        Pedal pedal;
        pedal.prepareToPlay (48000.0, 64);
        setKnobs (pedal, {});
        auto& channels = PedalInspector::channelsOf (pedal);
        const auto before = channels;

        if (numChannels == 0)
        {
            channels[0].lastTone = 0.5f;
            processEmptyBlock (pedal, 0);
            EXPECT_EQ (pedal.outputLevel.load(), 0.5f);
            channels[0].lastTone = before[0].lastTone;
        }
        else
        {
            Channels signal;
            for (int ch = 0; ch < numChannels; ++ch)
                signal.push_back (noise (64, (uint32_t) ch + 1));
            const auto input = signal;
            processInBlocks (pedal, signal, 64);

            if (numChannels == 3)
                EXPECT_TRUE (sameBits (signal[2], input[2]));
            EXPECT_FALSE (sameBits (signal[0], input[0]));
        }

        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch);
            EXPECT_EQ (sameRecord (channels[ch], before[ch]), (int) ch >= numChannels);
        }
        EXPECT_EQ (channels[1].smoothersPrimed, numChannels >= 2);
    }
}

// The switch is sampled once per block: at least 0.5 is on; below, or NaN,
// is off, the buffer leaves untouched and the level is 0, while the chain
// runs on exactly as it would with the effect on.
TEST (BlockSwitch, OffPassesTheInputWhileTheChainKeepsRunning)
{
    const struct
    {
        float value;
        bool on;
    } switchCases[] { { 1.0f, true }, { 0.5f, true }, { std::nextafter (0.5f, 0.0f), false }, { 0.0f, false },
                      { notANumber, false } };

    const auto input = stereoNoise (256, 9);

    Pedal alwaysOn;
    alwaysOn.prepareToPlay (48000.0, 128);
    setKnobs (alwaysOn, {});
    auto onOutput = input;
    processInBlocks (alwaysOn, onOutput, 128);
    const auto onLevel = alwaysOn.outputLevel.load();
    ASSERT_GT (onLevel, 0.0f);

    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.value);
        Pedal pedal;
        pedal.prepareToPlay (48000.0, 128);
        setKnobs (pedal, { 0.65f, 0.5f, 0.2f, 0.8f, c.value });
        auto output = input;
        processInBlocks (pedal, output, 128);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE (sameBits (output[ch], c.on ? onOutput[ch] : input[ch]));
            EXPECT_TRUE (sameRecord (PedalInspector::channelsOf (pedal)[ch], PedalInspector::channelsOf (alwaysOn)[ch]));
        }
        EXPECT_EQ (pedal.outputLevel.load(), c.on ? onLevel : 0.0f);
    }
}

// Switching on mid-stream gives the chain's output from the first sample of
// that block, from the states that kept moving while it was off.
TEST (BlockSwitch, SwitchingOnContinuesFromWarmStates)
{
    const auto input = stereoNoise (256, 21);

    Pedal alwaysOn, switched;
    for (auto* pedal : { &alwaysOn, &switched })
        pedal->prepareToPlay (48000.0, 128);

    auto expected = input, actual = input;
    setKnobs (alwaysOn, {});
    processInBlocks (alwaysOn, expected, 128);

    Channels firstHalf { { input[0].begin(), input[0].begin() + 128 }, { input[1].begin(), input[1].begin() + 128 } };
    Channels secondHalf { { input[0].begin() + 128, input[0].end() }, { input[1].begin() + 128, input[1].end() } };
    setKnobs (switched, { 0.65f, 0.5f, 0.2f, 0.8f, 0.0f });
    processInBlocks (switched, firstHalf, 128);
    setKnobs (switched, {});
    processInBlocks (switched, secondHalf, 128);

    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (sameBits (secondHalf[ch], { expected[ch].begin() + 128, expected[ch].end() }));
}

// The level is |lastTone| of channel 0 limited to 1 (NaN counts as full
// scale), never channel 1's and never the output sample.
TEST_F (PreparedPedal, LevelComesFromChannelZerosLastToneLimitedToOne)
{
    auto signal = stereoNoise (64, 3);
    processInBlocks (pedal, signal, 64);
    EXPECT_EQ (pedal.outputLevel.load(), std::fabs (record (0).lastTone));
    EXPECT_NE (pedal.outputLevel.load(), std::fabs (record (1).lastTone));
    EXPECT_NE (pedal.outputLevel.load(), std::fabs (signal[0].back()));

    const struct
    {
        float lastTone, level;
    } levelCases[] { { 0.3f, 0.3f }, { -0.3f, 0.3f }, { 1.0f, 1.0f }, { -7.5f, 1.0f }, { notANumber, 1.0f },
                     { -std::numeric_limits<float>::infinity(), 1.0f } };

    for (const auto& c : levelCases)
    {
        SCOPED_TRACE (c.lastTone);
        record (0).lastTone = c.lastTone;
        record (1).lastTone = 0.5f;
        processEmptyBlock (pedal, 0);
        EXPECT_EQ (pedal.outputLevel.load(), c.level);
    }
}

// A host may process without ever activating: the biquad and tone
// coefficients are still all zero, so the fuzz path gives exactly 0 and the
// output is the clean low band (silt one-poles at 48 kHz) times the gain.
TEST (BlockShape, ProcessingBeforeAnyPrepareGivesTheLowBand)
{
    Pedal pedal;
    setKnobs (pedal, {});
    auto signal = stereoNoise (200, 31);
    const auto input = signal;
    processInBlocks (pedal, signal, 50);

    const auto fc = powf (floatFromBits (0x40AAAAAB), 0.5f) * 60.0f;
    const auto t = tanf ((fc * pi) / 48000.0f);
    const auto g = t / (t + 1.0f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        EXPECT_EQ (PedalInspector::channelsOf (pedal)[ch].lastTone, 0.0f);

        float s1 = 0.0f, s2 = 0.0f;
        for (size_t i = 0; i < input[ch].size(); ++i)
        {
            const auto low = ReferenceChain::lowPass (ReferenceChain::lowPass (input[ch][i], s1, g), s2, g);
            ASSERT_EQ (bitsOf (signal[ch][i]), bitsOf (((0.0f * 0.2f) + low) * 1.0f)) << i;
        }
    }
    EXPECT_EQ (pedal.outputLevel.load(), 0.0f);
}

// Under flush-to-zero a glide stops a hair short of its target, so exact
// targets are only guaranteed right after priming.
TEST_F (PreparedPedal, GlidesStallJustShortOfTheirTargets)
{
    setKnobs (pedal, { 0.65f, 0.5f, 0.2f, 0.0f, 1.0f });
    processEmptyBlock (pedal);
    setKnobs (pedal, { 0.65f, 0.5f, 0.0f, 0.8f, 1.0f });

    std::vector<float> silence (48000, 0.0f);
    Channels signal { silence, silence };
    for (int second = 0; second < 3; ++second)
    {
        signal = { silence, silence };
        processInBlocks (pedal, signal, 512);
    }

    const auto stalledThreshold = record (0).starveThreshold.current;
    const auto stalledGain = record (0).outputGain.current;
    EXPECT_GT (stalledThreshold, 0.0f);
    EXPECT_LT (stalledThreshold * record (0).smoothingCoeff, std::numeric_limits<float>::min());
    EXPECT_NEAR (stalledThreshold, 1.1e-35f, 0.05e-35f);
    EXPECT_EQ (stalledGain, 0.99997139f);

    signal = { silence, silence };
    processInBlocks (pedal, signal, 512);
    EXPECT_EQ (record (0).starveThreshold.current, stalledThreshold);
    EXPECT_EQ (record (0).outputGain.current, stalledGain);
}
