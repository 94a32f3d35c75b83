#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
// The pedal's parameters as both sides name them: the identifier inside the
// plug-in and the id that JUCE's VST3 client derives from it for the host.
struct PedalParameter
{
    const char* id;
    uint32_t hostId;
};

inline constexpr PedalParameter pedalParameters[] {
    { "fuzz", 0x0030244F }, { "silt", 0x0035DE5E }, { "starve", 0x4ACDC881 }, { "level", 0x06219B84 },
    { "on", 0x00000DDF },
};

struct KnobValue
{
    PedalParameter parameter;
    double normalized;
};

// A named setting: the parameters that differ from their defaults.
struct KnobSetting
{
    std::string name;
    std::vector<KnobValue> values;
};

// The defaults, then each knob at both ends and the switch off.
inline std::vector<KnobSetting> contrastingSettings()
{
    const auto& [fuzz, silt, starve, level, on] = pedalParameters;
    return { { "default", {} },
             { "fuzz-0", { { fuzz, 0.0 } } },   { "fuzz-1", { { fuzz, 1.0 } } },
             { "silt-0", { { silt, 0.0 } } },   { "silt-1", { { silt, 1.0 } } },
             { "starve-0", { { starve, 0.0 } } }, { "starve-1", { { starve, 1.0 } } },
             { "level-0", { { level, 0.0 } } }, { "level-1", { { level, 1.0 } } },
             { "off", { { on, 0.0 } } } };
}
} // namespace host
