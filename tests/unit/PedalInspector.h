#pragma once

#include "Pedal.h"

// Reaches into Pedal for the tests: the channel records, and the knobs set
// through the same raw values that block processing reads.
struct PedalInspector
{
    static std::array<ChannelState, 2>& channelsOf (Pedal& pedal) { return pedal.channels; }
};
