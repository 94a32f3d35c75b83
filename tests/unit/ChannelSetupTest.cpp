/*
 * Checks the coefficients and states that prepareToPlay leaves in each channel record. Each
 * formula is recomputed here in float, in the same order of operations, so the results can be
 * compared to the bit; printed figures are checked to within half a unit of their last digit.
 * Further tests cover the tone corner switch, anti-alias sections that stay the same across rates,
 * and a second prepare that keeps warm states. Others cover silt one-poles recomputed on the next
 * block, a mono layout, rates outside the served range, and the two ends of that range.
 */
#include "ChainTestTools.h"

#include <gtest/gtest.h>

#include <limits>

using namespace chaintest;

namespace
{
const float pi = floatFromBits (0x40490FDB);

// One-pole g comes from the tangent. At 96 kHz and 138.564 Hz, t is about 0.0045345 and g about
// 0.0045140, the figure checked in SiltOnePolesFollowTheNewRate.
float onePoleG (float fc, float fs)
{
    const auto t = tanf ((fc * pi) / fs);
    return t / (t + 1.0f);
}

// A figure printed to a few significant digits holds the value to within
// half a unit of its last digit.
void expectNearPrinted (float actual, double printed, double lastDigit)
{
    // For example, 0.78583 with a last digit of 1e-5 accepts values from 0.785825 to 0.785835.
    EXPECT_NEAR (actual, printed, lastDigit * 0.5) << "printed " << printed;
}

struct ToneFigures
{
    float a1, a2, a3;
};

// The tone corner is the smaller of 0.45 fs and 2600 Hz. a2 and a3 are a1 multiplied by g once and
// twice, in this order, so the bits match. At 4 kHz the corner is 1800 Hz and a1 comes to the
// printed 0.020083.
ToneFigures toneFromFormula (float fs)
{
    const auto fc = fs * 0.45f < 2600.0f ? fs * 0.45f : 2600.0f;
    const auto g = tanf ((fc * pi) / fs);
    const auto k = floatFromBits (0x3FB50565);
    const auto a1 = 1.0f / (((g + k) * g) + 1.0f);
    return { a1, a1 * g, (a1 * g) * g };
}

struct RateCase
{
    double rate;
    uint32_t envelopeBits, smoothingBits;   // 0 where no bits are given
    double dcG, a1, a2, a3;                 // printed figures, 0 where none are given
};

// The 48 and 44.1 kHz rows pin both the stored bits and the printed figures. The 4 kHz row has
// only tone figures, since it lies below the 2600 Hz switch. The 96 kHz row is checked against the
// formulas alone.
const RateCase rateCases[] {
    { 48000.0, 0x3A088000, 0x3A887600, 0.0019597, 0.78583, 0.13503, 0.023203 },
    { 44100.0, 0x3A149000, 0x3A948600, 0.0021326, 0.76918, 0.14412, 0.027003 },
    { 4000.0,  0, 0, 0.0, 0.020083, 0.12680, 0.80059 },
    { 96000.0, 0, 0, 0.0, 0.0, 0.0, 0.0 },
};
} // namespace

TEST (ChannelSetup, RateCoefficientsMatchTheirFigures)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (c.rate);
        Pedal pedal;
        pedal.prepareToPlay (c.rate, 512);
        const auto fs = (float) c.rate;

        for (const auto& r : PedalInspector::channelsOf (pedal))
        {
            EXPECT_EQ (bitsOf (r.sampleRate), bitsOf (fs));

            // The envelope time constant is 4 times fs/100 samples: 1920 at 48 kHz, giving about
            // 5.2e-4. Smoothing uses fs/50, which is 960 samples, giving about 1.04e-3.
            const auto envelope = 1.0f - expf (-1.0f / ((fs * 0.01f) * 4.0f));
            const auto smoothing = 1.0f - expf (-1.0f / (fs * 0.02f));
            EXPECT_EQ (bitsOf (r.envelopeCoeff), c.envelopeBits != 0 ? c.envelopeBits : bitsOf (envelope));
            EXPECT_EQ (bitsOf (r.smoothingCoeff), c.smoothingBits != 0 ? c.smoothingBits : bitsOf (smoothing));

            // 30 Hz times pi rounds to the bits 0x42BC7EDD.
            const auto tDc = tanf (floatFromBits (0x42BC7EDD) / fs);
            // At 48 kHz, t is about 0.0019635 and g about 0.0019597, the printed dcG.
            EXPECT_EQ (bitsOf (r.dcBlocker.g), bitsOf (tDc / (tDc + 1.0f)));

            const auto tone = toneFromFormula (fs);
            EXPECT_EQ (bitsOf (r.toneFilter.k), 0x3FB50565u);
            EXPECT_EQ (bitsOf (r.toneFilter.a1), bitsOf (tone.a1));
            EXPECT_EQ (bitsOf (r.toneFilter.a2), bitsOf (tone.a2));
            EXPECT_EQ (bitsOf (r.toneFilter.a3), bitsOf (tone.a3));

            if (c.dcG != 0.0)
                expectNearPrinted (r.dcBlocker.g, c.dcG, 1.0e-7);
            if (c.a1 != 0.0)
            {
                // Figures under 0.1 carry one more decimal, such as 0.020083 against 0.78583, so
                // they get a tighter tolerance.
                expectNearPrinted (r.toneFilter.a1, c.a1, c.a1 < 0.1 ? 1.0e-6 : 1.0e-5);
                expectNearPrinted (r.toneFilter.a2, c.a2, 1.0e-5);
                expectNearPrinted (r.toneFilter.a3, c.a3, c.a3 < 0.1 ? 1.0e-6 : 1.0e-5);
            }

            // A fresh prepare leaves the smoothers unprimed and lastSilt at -1. After a block with
            // silt 0.5, lastSilt reads 0.5, as checked in
            // PrepareAgainKeepsWarmStatesAndClearsOnlyTheBiquads.
            EXPECT_FALSE (r.smoothersPrimed);
            EXPECT_EQ (r.lastSilt, -1.0f);
        }
    }
}

// Below 5777.78 Hz the tone corner is 0.45 fs, whose tangent no longer
// depends on the rate (tan 0.45 pi, 6.3138); from there up it is 2600 Hz.
TEST (ChannelSetup, ToneCornerSwitchesTo2600HzAbove5777Hz)
{
    // 0.45 times 5777 is 2599.65, still under 2600, while 0.45 times 5778 is 2600.1, so the corner
    // switches between these two rates. At 4 kHz the corner is 1800 Hz.
    const struct
    {
        double rate;
        float corner;
    } cornerCases[] { { 4000.0, 1800.0f }, { 5777.0, 5777.0f * 0.45f }, { 5778.0, 2600.0f }, { 48000.0, 2600.0f } };

    for (const auto& c : cornerCases)
    {
        SCOPED_TRACE (c.rate);
        Pedal pedal;
        pedal.prepareToPlay (c.rate, 64);
        const auto& tone = PedalInspector::channelsOf (pedal)[0].toneFilter;

        const auto g = tanf ((c.corner * pi) / (float) c.rate);
        const auto a1 = 1.0f / (((g + floatFromBits (0x3FB50565)) * g) + 1.0f);
        EXPECT_EQ (bitsOf (tone.a1), bitsOf (a1));
        EXPECT_EQ (bitsOf (tone.a3), bitsOf ((a1 * g) * g));

        if (c.rate < 5777.78)
            expectNearPrinted (g, 6.3138, 1.0e-4);
    }
}

// The two sections of the fourth-order Butterworth at 0.45 fs on the fourfold
// rate: the same coefficients at every usual rate.
TEST (ChannelSetup, AntiAliasSectionsAreTheSameAtUsualRates)
{
    // fs cancels from this ratio, so the angle computed at 48 kHz stands for every rate in the
    // list, and the test expects identical bits at all of them.
    const auto w = ((48000.0f * 0.45f) * floatFromBits (0x40C90FDB)) / (48000.0f * 4.0f);
    // Each section divides sin w by its own constant, kept here as stored bits, to get alpha.
    const uint32_t dBits[2] { 0x3F8A8C15, 0x40273EAB };
    const double printed[2][4] { { 0.074873, 0.14975, -0.95050, 0.24999 },
                                 { 0.095951, 0.19190, -1.2181, 0.60189 } };

    for (double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        Pedal pedal;
        pedal.prepareToPlay (rate, 64);

        for (const auto& r : PedalInspector::channelsOf (pedal))
        {
            for (int k = 0; k < 2; ++k)
            {
                SCOPED_TRACE (k);
                const auto c = cosf (w), s = sinf (w), alpha = s / floatFromBits (dBits[k]), a0 = alpha + 1.0f;
                const auto& b = r.antiAlias[k];
                // A low-pass section normalised by a0 = 1 + alpha: b0 and b2 are (1 - cos w)/2
                // over a0, b1 is twice that, a1 is -2 cos w over a0, and a2 is (1 - alpha) over
                // a0.
                EXPECT_EQ (bitsOf (b.b0), bitsOf (((1.0f - c) * 0.5f) / a0));
                EXPECT_EQ (bitsOf (b.b1), bitsOf ((1.0f - c) / a0));
                EXPECT_EQ (bitsOf (b.b2), bitsOf (b.b0));
                EXPECT_EQ (bitsOf (b.a1), bitsOf ((c * -2.0f) / a0));
                EXPECT_EQ (bitsOf (b.a2), bitsOf ((1.0f - alpha) / a0));

                expectNearPrinted (b.b0, printed[k][0], 1.0e-6);
                expectNearPrinted (b.b1, printed[k][1], 1.0e-5);
                expectNearPrinted (b.a1, printed[k][2], k == 0 ? 1.0e-5 : 1.0e-4);
                expectNearPrinted (b.a2, printed[k][3], 1.0e-5);
            }
        }
    }
}

// A second prepare: coefficients for the new rate, biquad states cleared,
// every other signal state kept warm, and the next block snaps the
// smoothers and recomputes the silt one-poles at the new rate.
TEST (ChannelSetup, PrepareAgainKeepsWarmStatesAndClearsOnlyTheBiquads)
{
    // Re-preparing at the same 44.1 kHz is included, so the biquad clearing and the unpriming are
    // checked whether or not the rate changes.
    for (double secondRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (secondRate);
        Pedal pedal;
        pedal.prepareToPlay (44100.0, 256);
        setKnobs (pedal, {});
        auto signal = stereoNoise (300, 5);
        processInBlocks (pedal, signal, 256);

        // Move the targets so the smoothers are mid-glide when prepare comes.
        setKnobs (pedal, { 0.1f, 0.5f, 0.9f, 0.3f, 1.0f });
        signal = stereoNoise (100, 6);
        processInBlocks (pedal, signal, 100);

        auto& channels = PedalInspector::channelsOf (pedal);
        // before is a copy, while channels is a reference that will show the effect of the second
        // prepare.
        const auto before = channels;

        pedal.prepareToPlay (secondRate, 256);

        Pedal fresh;
        fresh.prepareToPlay (secondRate, 256);
        const auto& prepared = PedalInspector::channelsOf (fresh)[0];

        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch);
            // The expected record starts from the warm one. It takes the rate, the envelope and
            // smoothing coefficients, the dc blocker g and the tone coefficients from a freshly
            // prepared pedal, but keeps the tone filter's two integrator states. The anti-alias
            // sections come whole from the fresh pedal, cleared states included. Envelope,
            // one-pole states and smoother positions stay as they were.
            auto expected = before[ch];
            expected.sampleRate = prepared.sampleRate;
            expected.envelopeCoeff = prepared.envelopeCoeff;
            expected.smoothingCoeff = prepared.smoothingCoeff;
            expected.dcBlocker.g = prepared.dcBlocker.g;
            expected.toneFilter = prepared.toneFilter;
            expected.toneFilter.ic1eq = before[ch].toneFilter.ic1eq;
            expected.toneFilter.ic2eq = before[ch].toneFilter.ic2eq;
            expected.antiAlias[0] = prepared.antiAlias[0];
            expected.antiAlias[1] = prepared.antiAlias[1];
            expected.smoothersPrimed = false;
            expected.lastSilt = -1.0f;
            EXPECT_TRUE (sameRecord (channels[ch], expected));
            // This confirms the clearing is observable: the anti-alias state was nonzero before
            // the second prepare.
            EXPECT_NE (before[ch].antiAlias[0].z1, 0.0f);
        }

        // An empty block is enough to snap the smoothers and recompute the silt one-poles.
        processEmptyBlock (pedal);

        for (const auto& r : channels)
        {
            EXPECT_EQ (r.drive.current, r.drive.target);
            EXPECT_EQ (r.starveThreshold.current, r.starveThreshold.target);
            EXPECT_EQ (r.outputGain.current, r.outputGain.target);
            EXPECT_EQ (r.lastSilt, 0.5f);
            // The dc blocker is left out of this list, since its g is set by prepare and not by
            // the silt knob.
            for (auto* p : { &r.crossoverLow1, &r.crossoverLow2, &r.crossoverHigh1, &r.crossoverHigh2, &r.postHighPass })
                EXPECT_EQ (bitsOf (p->g), bitsOf (onePoleG (powf (floatFromBits (0x40AAAAAB), 0.5f) * 60.0f,
                                                            (float) secondRate)));
        }
    }
}

// Silt 0.5 is 138.564 Hz; its one-pole g follows the rate of the last prepare.
TEST (ChannelSetup, SiltOnePolesFollowTheNewRate)
{
    Pedal pedal;
    setKnobs (pedal, {});
    // r refers into the pedal and stays valid across both prepares.
    auto& r = PedalInspector::channelsOf (pedal)[0];

    pedal.prepareToPlay (44100.0, 64);
    processEmptyBlock (pedal);
    // At 44.1 kHz, t is tan(pi × 138.564 / 44100), about 0.009871, so g is about 0.009775.
    EXPECT_EQ (bitsOf (r.crossoverLow1.g), bitsOf (0.00977484602f));

    pedal.prepareToPlay (96000.0, 64);
    processEmptyBlock (pedal);
    expectNearPrinted (r.crossoverLow1.g, 0.0045141, 1.0e-7);
    EXPECT_EQ (bitsOf (r.postHighPass.g), bitsOf (onePoleG (powf (floatFromBits (0x40AAAAAB), 0.5f) * 60.0f, 96000.0f)));
}

TEST (ChannelSetup, MonoLayoutStillPreparesBothRecords)
{
    Pedal pedal;
    // A mono layout is set before prepare, yet both records get the same set-up, and channel 1
    // holds the 48 kHz envelope bits from the rate table.
    pedal.setPlayConfigDetails (1, 1, 48000.0, 128);
    pedal.prepareToPlay (48000.0, 128);
    const auto& channels = PedalInspector::channelsOf (pedal);
    EXPECT_TRUE (sameRecord (channels[0], channels[1]));
    EXPECT_EQ (bitsOf (channels[1].envelopeCoeff), 0x3A088000u);
}

// A rate outside the served range never reaches the records: a prepared
// pedal keeps its set-up and a never-prepared one stays never prepared, and
// loud input then gives the same finite output as a twin that never saw the
// bad rate.
TEST (ChannelSetup, UnservedRatesLeaveTheRecordsAsTheyWere)
{
    // 999 and 2e6 sit just outside the ends, 1000 and 1e6, that TheEndsOfTheServedRangePrepare
    // prepares.
    const double unserved[] { 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -48000.0, 1.0, 999.0, 2.0e6 };

    for (double firstRate : { 0.0, 44100.0 }) // 0: never prepared
    {
        for (double rate : unserved)
        {
            SCOPED_TRACE (testing::Message() << "prepared at " << firstRate << ", then " << rate);
            Pedal pedal, twin;
            // The twin shares the knobs, set-up and warm-up but never sees the bad rate, so it
            // serves as the reference for the pedal's later output.
            for (auto* p : { &pedal, &twin })
            {
                setKnobs (*p, {});
                if (firstRate > 0.0)
                    p->prepareToPlay (firstRate, 256);
                auto warmUp = stereoNoise (300, 21);
                processInBlocks (*p, warmUp, 256);
            }

            auto& channels = PedalInspector::channelsOf (pedal);
            const auto before = channels;
            pedal.prepareToPlay (rate, 256);

            for (size_t ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (sameRecord (channels[ch], before[ch])) << "channel " << ch;

            // Amplitude 4 gives loud input; both pedals must agree bit for bit and stay under 20
            // in magnitude.
            auto expected = stereoNoise (2000, 22, 4.0f);
            auto actual = expected;
            processInBlocks (twin, expected, 256);
            processInBlocks (pedal, actual, 256);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                EXPECT_TRUE (sameBits (actual[ch], expected[ch])) << "channel " << ch;
                for (auto s : actual[ch])
                    ASSERT_TRUE (std::abs (s) < 20.0f) << s;
            }
        }
    }
}

// Both ends of the served range prepare, and leave a smoothing coefficient
// that marks the record as prepared.
TEST (ChannelSetup, TheEndsOfTheServedRangePrepare)
{
    for (double rate : { 1000.0, 1.0e6 })
    {
        SCOPED_TRACE (rate);
        Pedal pedal;
        pedal.prepareToPlay (rate, 64);

        for (const auto& r : PedalInspector::channelsOf (pedal))
        {
            EXPECT_EQ (r.sampleRate, (float) rate);
            EXPECT_GT (r.smoothingCoeff, 0.0f);
            EXPECT_TRUE (r.wasPrepared());
        }
    }

    EXPECT_FALSE (ChannelState {}.wasPrepared());
}
