#pragma once

#include "Pedal.h"

// The one friend of Pedal: lets tests reach the members that the audio thread
// uses (the raw-value pointers and the channel records) without widening the
// class's public surface.
struct PedalInspector
{
    static std::atomic<float>* knobParam (const Pedal& pedal, int index) { return pedal.knobParams[(size_t) index]; }
    static std::atomic<float>* onParam (const Pedal& pedal)              { return pedal.onParam; }
    static std::array<ChannelState, 2>& channelsOf (Pedal& pedal)        { return pedal.channels; }
};
