/*
 * Builds a single-channel reference of the fuzz chain from plain float fields, so that tests can
 * compare the production processor against it bit for bit. prepare derives every rate-dependent
 * coefficient and must run before processBlock; it also clears the priming flag and the cached
 * silt value so that the next block recomputes them. processBlock sets its goals from the knobs
 * once per block, then for each sample splits the input into a clean low band and a driven high
 * band. The high band is clipped at four interpolated points through two low-pass sections,
 * DC-blocked, high-passed again and tone-filtered. When the switch is on, that result is mixed
 * with the low band and scaled by the smoothed gain.
 */
#pragma once

#include "ChainTestTools.h"

#include <cmath>
#include <math.h>

// The fuzz chain for one channel, written straight from its formulas with
// plain variables and none of the production records, so that a slip in
// grouping, order or constants shows up as a bit difference.
namespace chaintest
{
struct ReferenceChain
{
    // The constants whose bits are fixed.
    const float pi = floatFromBits (0x40490FDB);
    const float twoPi = floatFromBits (0x40C90FDB);
    const float siltRatio = floatFromBits (0x40AAAAAB);
    const float thresholdScale = floatFromBits (0x3F4CCCCD);
    const float envelopeBias = floatFromBits (0x3EB33333);
    const float fuzzShare = floatFromBits (0x3E4CCCCD);
    const float toneDamping = floatFromBits (0x3FB50565);
    const float sectionD[2] = { floatFromBits (0x3F8A8C15), floatFromBits (0x40273EAB) };

    float fs = 48000.0f;
    float envC = 0.0f, smoothC = 0.0f, dcG = 0.0f;
    float ta1 = 0.0f, ta2 = 0.0f, ta3 = 0.0f;
    float bb0[2] {}, bb1[2] {}, bb2[2] {}, ba1[2] {}, ba2[2] {};
    float bz1[2] {}, bz2[2] {};

    // siltCached starts at -1, so the comparison in processBlock fails on the first block for any
    // silt of 0 or more, and siltG is computed before it is first used.
    float siltG = 0.0f, siltCached = -1.0f;
    float driveNow = 1.0f, driveGoal = 1.0f, thNow = 0.0f, thGoal = 0.0f, gainNow = 1.0f, gainGoal = 1.0f;
    bool primed = false;

    float env = 0.0f, previousDriven = 0.0f, lastTone = 0.0f;
    float lp1 = 0.0f, lp2 = 0.0f, hp1 = 0.0f, hp2 = 0.0f, postS = 0.0f, dcS = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;

    void prepare (double rate)
    {
        fs = (float) rate;
        // envC is a one-pole coefficient with a 10 ms time constant counted in samples at four
        // times fs, because the envelope runs once per interpolated point; smoothC uses 20 ms at
        // fs, because smoothing runs once per input sample.
        envC = 1.0f - expf (-1.0f / ((fs * 0.01f) * 4.0f));
        smoothC = 1.0f - expf (-1.0f / (fs * 0.02f));

        // The corner is 0.45 of fs and is divided by four times fs, so w comes out the same at
        // every rate, up to float rounding.
        const float w = ((fs * 0.45f) * twoPi) / (fs * 4.0f);
        for (int k = 0; k < 2; ++k)
        {
            const float c = cosf (w), s = sinf (w), alpha = s / sectionD[k], a0 = alpha + 1.0f;
            bb0[k] = ((1.0f - c) * 0.5f) / a0;
            bb1[k] = (1.0f - c) / a0;
            bb2[k] = bb0[k];
            ba1[k] = (c * -2.0f) / a0;
            ba2[k] = (1.0f - alpha) / a0;
            bz1[k] = bz2[k] = 0.0f;
        }

        // dcG is the one-pole gain for a 30 Hz corner; the chain uses it as a high-pass by
        // subtracting the low-passed signal from y.
        const float tDc = tanf ((30.0f * pi) / fs);
        dcG = tDc / (tDc + 1.0f);

        // The tone corner is capped at 2600 Hz but never above 0.45 of fs, which keeps the tan
        // argument below its pole at low rates: at 48000 the cap of 2600 applies, and at an fs of
        // 4000 the corner is 1800.
        const float fc = fs * 0.45f < 2600.0f ? fs * 0.45f : 2600.0f;
        const float g = tanf ((fc * pi) / fs);
        ta1 = 1.0f / (((g + toneDamping) * g) + 1.0f);
        ta2 = ta1 * g;
        ta3 = ta2 * g;

        primed = false;
        siltCached = -1.0f;
    }

    // A trapezoidal one-pole low-pass with g = t / (t + 1); the state becomes y + v, which the
    // next call measures the input against.
    static float lowPass (float x, float& state, float g)
    {
        const float v = (x - state) * g;
        const float y = v + state;
        state = y + v;
        return y;
    }

    // One block for this channel; the knobs hold for the whole block.
    void processBlock (float* data, int length, const Knobs& k)
    {
        const bool on = k.on >= 0.5f;

        driveGoal = powf (10.0f, ((k.fuzz * 42.0f) + 16.0f) / 20.0f);
        // Written as a negated equality, so a NaN silt also counts as changed and recomputes
        // siltG.
        if (! (k.silt == siltCached))
        {
            siltCached = k.silt;
            const float fc = powf (siltRatio, k.silt) * 60.0f;
            const float t = tanf ((fc * pi) / fs);
            siltG = t / (t + 1.0f);
        }
        thGoal = k.starve * thresholdScale;
        gainGoal = powf (10.0f, ((k.level * 30.0f) - 24.0f) / 20.0f);

        // On the first block after prepare, the smoothed values jump straight to their goals
        // instead of gliding from the initial values.
        if (! primed)
        {
            driveNow = driveGoal;
            thNow = thGoal;
            gainNow = gainGoal;
            primed = true;
        }

        for (int i = 0; i < length; ++i)
        {
            const float x = data[i];
            driveNow = driveNow + ((driveGoal - driveNow) * smoothC);
            thNow = thNow + ((thGoal - thNow) * smoothC);
            gainNow = gainNow + ((gainGoal - gainNow) * smoothC);

            const float low = lowPass (lowPass (x, lp1, siltG), lp2, siltG);
            const float h1 = x - lowPass (x, hp1, siltG);
            const float h = h1 - lowPass (h1, hp2, siltG);
            const float driven = h * driveNow;

            float y = 0.0f;
            for (int j = 1; j <= 4; ++j)
            {
                // u moves linearly from the previous driven sample to the current one: j = 1 lands
                // a quarter of the way, and j = 4 lands on the current sample itself.
                const float u = (((driven - previousDriven) * (float) j) * 0.25f) + previousDriven;
                env = env + ((std::fabs (u) - env) * envC);
                const float t = tanhf ((env * envelopeBias) + u);
                const float d = std::fabs (t) - thNow;
                float s = 0.0f;
                // Only the part of |t| above the threshold passes; it is divided by 1 - thNow to
                // rescale it, given t's sign and clipped again, while below the threshold the
                // sections receive zero.
                if (d > 0.0f)
                    s = tanhf (std::copysign (d / (1.0f - thNow), t) * 2.5f);

                for (int sec = 0; sec < 2; ++sec)
                {
                    const float out = (bb0[sec] * s) + bz1[sec];
                    bz1[sec] = ((bb1[sec] * s) - (ba1[sec] * out)) + bz2[sec];
                    bz2[sec] = (bb2[sec] * s) - (ba2[sec] * out);
                    s = out;
                }
                y = s;
            }
            previousDriven = driven;

            const float afterDc = y - lowPass (y, dcS, dcG);
            const float post = afterDc - lowPass (afterDc, postS, siltG);

            const float v = post - ic2;
            const float bp = (ta1 * ic1) + (ta2 * v);
            const float lp = ((ta2 * ic1) + ic2) + (ta3 * v);
            ic1 = (bp + bp) - ic1;
            ic2 = (lp + lp) - ic2;
            lastTone = lp;

            // The switch controls only this write; with it off, every filter state still advances,
            // so turning it on mid-stream carries on from the running state.
            if (on)
                data[i] = ((lp * fuzzShare) + low) * gainNow;
        }
    }
};
} // namespace chaintest
