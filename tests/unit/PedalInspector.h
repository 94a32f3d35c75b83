#pragma once

#include "Pedal.h"

// The one friend of Pedal: lets tests see the members that the audio thread
// uses, without widening the class's public surface.
struct PedalInspector
{
    static std::atomic<float>* knobParam (const Pedal& pedal, int index) { return pedal.knobParams[(size_t) index]; }
    static std::atomic<float>* onParam (const Pedal& pedal)              { return pedal.onParam; }
    static const ChannelState& channel (const Pedal& pedal, int index)   { return pedal.channels[(size_t) index]; }
};
