#pragma once

#include "GuardObject.h"

#include <cstdint>

namespace vst3guard
{
// The component and controller guards alive in this module, each with the
// framework's connection point behind it. Two guards are linked by linking
// the framework's objects behind them, and the framework's link message is
// let through only when the controller it names is behind a live guard, so a
// host can neither hand the framework an object of its own nor an address.
// Thread-safe; used when guards come and go and when halves are linked,
// never on the audio thread.
class LinkRegistry final
{
public:
    enum class Half
    {
        component,
        controller
    };

    // `frameworkAddress` is where the framework's controller says it lives
    // (0 for a component). The guard keeps `framework` alive until it leaves.
    static void add (const Vst::IConnectionPoint* guard, Half, Vst::IConnectionPoint* framework,
                     uintptr_t frameworkAddress);
    static void remove (const Vst::IConnectionPoint* guard);

    // The framework's connection point behind `guard` when that is a live
    // guard of the given half; null for anything else, a host's own
    // connection proxy included.
    static IPtr<Vst::IConnectionPoint> frameworkBehind (const Vst::IConnectionPoint* guard, Half);

    // The framework's controller living at `address`, when a live guard wraps it.
    static IPtr<Vst::IConnectionPoint> controllerAt (int64 address);
};
} // namespace vst3guard
