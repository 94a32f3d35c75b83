#pragma once

#include "KnobTable.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <array>
#include <optional>

namespace vst3guard
{
struct HostParameterDefault
{
    Steinberg::Vst::ParamID id;
    double value; // on the host's 0 to 1 scale
};

// The parameters the host knows: the pedal's knobs and its "On" switch, then
// the framework's "Bypass".
inline constexpr int numPedalParameters = numKnobs + 1;
inline constexpr int numHostParameters = numPedalParameters + 1;

// The host parameters by host id, in the controller's order. Built on first
// use, which allocates: not on the audio thread.
const std::array<HostParameterDefault, numHostParameters>& hostParameterDefaults();

std::optional<double> defaultForHostParameter (Steinberg::Vst::ParamID);

// A value from the host as the parameter may take it: a NaN, which has no
// nearer end of the range, reads as the parameter's default; anything else
// is limited to the range, as the framework limits its own parameters.
double takeableValue (double value, double defaultValue) noexcept;
} // namespace vst3guard
