#pragma once

#include <cmath>
#include <math.h>

// The per-channel memory of the fuzz chain. Plain records held by value: the
// audio thread owns them while it processes and nothing here allocates.
// Every step is single precision with the grouping written out, because the
// sound is defined to the bit.

struct Smoother
{
    float current = 0.0f;
    float target = 0.0f;

    void step (float c) noexcept { current = current + ((target - current) * c); }
};

struct OnePole
{
    float g = 0.0f;
    float state = 0.0f;

    void setCutoff (float fc, float fs) noexcept
    {
        const auto t = tanf ((fc * 3.1415927f) / fs);
        g = t / (t + 1.0f);
    }

    float lowPass (float x) noexcept
    {
        const auto v = (x - state) * g;
        const auto y = v + state;
        state = y + v;
        return y;
    }

    float highPass (float x) noexcept { return x - lowPass (x); }
};

struct Biquad
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // d is twice the section's Q, so alpha = sin (w) / d.
    void setLowPass (float w, float d) noexcept
    {
        const auto c = cosf (w);
        const auto s = sinf (w);
        const auto alpha = s / d;
        const auto a0 = alpha + 1.0f;

        b0 = ((1.0f - c) * 0.5f) / a0;
        b1 = (1.0f - c) / a0;
        b2 = b0;
        a1 = (c * -2.0f) / a0;
        a2 = (1.0f - alpha) / a0;
        z1 = 0.0f;
        z2 = 0.0f;
    }

    float process (float x) noexcept
    {
        const auto y = (b0 * x) + z1;
        z1 = ((b1 * x) - (a1 * y)) + z2;
        z2 = (b2 * x) - (a2 * y);
        return y;
    }
};

struct ToneFilter
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 1.0f;
    float ic1eq = 0.0f, ic2eq = 0.0f;

    void setCutoff (float fc, float fs) noexcept
    {
        const auto g = tanf ((fc * 3.1415927f) / fs);
        k = 1.4142271f; // 1 / 0.7071, deliberately not sqrt (2)
        a1 = 1.0f / (((g + k) * g) + 1.0f);
        a2 = a1 * g;
        a3 = a2 * g;
    }

    float process (float x) noexcept
    {
        const auto w = x - ic2eq;
        const auto bp = (a1 * ic1eq) + (a2 * w);
        const auto lp = ((a2 * ic1eq) + ic2eq) + (a3 * w);
        ic1eq = (bp + bp) - ic1eq;
        ic2eq = (lp + lp) - ic2eq;
        return lp;
    }
};

struct ChannelState
{
    float sampleRate = 48000.0f;
    float envelopeCoeff = 0.0f;
    float smoothingCoeff = 0.0f;
    float lastSilt = -1.0f;   // outside the knob's range: silt one-poles not set for this rate

    Smoother drive { 1.0f, 1.0f };
    Smoother starveThreshold { 0.0f, 0.0f };
    Smoother outputGain { 1.0f, 1.0f };

    float envelope = 0.0f;
    float lastDriven = 0.0f;
    float lastTone = 0.0f;

    OnePole crossoverLow1, crossoverLow2;
    OnePole crossoverHigh1, crossoverHigh2;
    OnePole postHighPass;
    OnePole dcBlocker;

    ToneFilter toneFilter;
    Biquad antiAlias[2];

    bool smoothersPrimed = false;

    // Sets every coefficient that follows from the rate alone. Warm signal
    // states are kept; the anti-alias states are cleared, and the next block
    // snaps the smoothers and recomputes the silt one-poles.
    void prepare (float fs) noexcept;

    // False once a NaN or infinity has reached a state or smoother, after
    // which the record could never produce a finite sample again.
    bool isSound() const noexcept;

    // Only a prepare sets the smoothing coefficient, and every served rate
    // makes it positive.
    bool wasPrepared() const noexcept { return smoothingCoeff > 0.0f; }

    // A fresh record: as a prepare at its current rate leaves one, or the
    // default record if it was never prepared.
    void restart() noexcept;
};
