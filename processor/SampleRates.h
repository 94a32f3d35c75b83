#pragma once

// The sample rates the fuzz chain serves. Below twice the highest crossover
// frequency (320 Hz) the one-pole tangents fold over and the filters run
// away; far above any audio rate the set-up's products overflow. Both ends
// leave a wide margin, and a NaN rate is outside.
inline constexpr double minimumSampleRate = 1000.0;
inline constexpr double maximumSampleRate = 1000000.0;

inline constexpr bool isServedSampleRate (double rate) noexcept
{
    return rate >= minimumSampleRate && rate <= maximumSampleRate;
}
