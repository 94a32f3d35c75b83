#include "HostParameterDefaults.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace vst3guard
{
namespace
{
// The framework's VST3 client derives a parameter's host id from the hash of
// its identifier, with the top bit cleared for hosts that take ids as signed.
Steinberg::Vst::ParamID hostIdOf (const char* identifier)
{
    return (Steinberg::Vst::ParamID) juce::String (identifier).hashCode() & 0x7fffffffu;
}
} // namespace

const std::array<HostParameterDefault, numHostParameters>& hostParameterDefaults()
{
    static const auto defaults = []
    {
        std::array<HostParameterDefault, numHostParameters> table {};

        for (size_t i = 0; i < (size_t) numKnobs; ++i)
            table[i] = { hostIdOf (knobSpecs[i].id), (double) knobSpecs[i].defaultValue };

        table[numKnobs] = { hostIdOf ("on"), 1.0 };
        table[numPedalParameters] = { 0x62797073, 0.0 }; // 'byps', fixed by the framework
        return table;
    }();

    return defaults;
}

std::optional<double> defaultForHostParameter (Steinberg::Vst::ParamID id)
{
    for (const auto& entry : hostParameterDefaults())
        if (entry.id == id)
            return entry.value;

    return std::nullopt;
}

double takeableValue (double value, double defaultValue) noexcept
{
    return std::isnan (value) ? defaultValue : std::clamp (value, 0.0, 1.0);
}
} // namespace vst3guard
