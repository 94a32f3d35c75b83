#include "ChannelState.h"

#include <algorithm>

void ChannelState::prepare (float fs) noexcept
{
    sampleRate = fs;
    envelopeCoeff = 1.0f - expf (-1.0f / ((fs * 0.01f) * 4.0f));
    smoothingCoeff = 1.0f - expf (-1.0f / (fs * 0.02f));

    // 0.45 fs expressed at the fourfold rate: 0.225 pi whatever the rate.
    const auto w = ((fs * 0.45f) * 6.2831855f) / (fs * 4.0f);

    // Twice the Q values of a fourth-order Butterworth's two sections.
    antiAlias[0].setLowPass (w, 1.0824f);
    antiAlias[1].setLowPass (w, 2.6132f);

    dcBlocker.setCutoff (30.0f, fs);
    toneFilter.setCutoff (std::min (fs * 0.45f, 2600.0f), fs);

    smoothersPrimed = false;
    lastSilt = -1.0f;
}

bool ChannelState::isSound() const noexcept
{
    // Targets and silt coefficients are rewritten before their next use, so
    // only the values that carry a signal from one block to the next count.
    for (auto value : { drive.current, starveThreshold.current, outputGain.current,
                        envelope, lastDriven, lastTone,
                        crossoverLow1.state, crossoverLow2.state, crossoverHigh1.state,
                        crossoverHigh2.state, postHighPass.state, dcBlocker.state,
                        toneFilter.ic1eq, toneFilter.ic2eq,
                        antiAlias[0].z1, antiAlias[0].z2, antiAlias[1].z1, antiAlias[1].z2 })
        if (! std::isfinite (value))
            return false;

    return true;
}

void ChannelState::restart() noexcept
{
    const auto fs = sampleRate;
    const auto prepared = wasPrepared();
    *this = ChannelState {};

    if (prepared)
        prepare (fs);
}
