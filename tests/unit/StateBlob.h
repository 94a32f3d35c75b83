#pragma once

#include "Pedal.h"

#include <array>
#include <string>

// The state blob as bytes, so that tests compare what a host would store.
namespace stateBlob
{
inline std::string save (Pedal& pedal)
{
    juce::MemoryBlock block;
    pedal.getStateInformation (block);
    if (block.getSize() == 0)
        return {};
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// The XML text between the 8-byte header and the terminator.
inline std::string savedText (Pedal& pedal)
{
    const auto bytes = save (pedal);
    return bytes.size() > 9 ? bytes.substr (8, bytes.size() - 9) : std::string();
}

inline std::string header (uint32_t magic, uint32_t length)
{
    std::string bytes;
    for (auto word : { magic, length })
        for (int shift = 0; shift < 32; shift += 8)
            bytes += (char) ((word >> shift) & 0xFF);
    return bytes;
}

constexpr uint32_t magic = 0x21324356;
inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A well-formed blob around any document text.
inline std::string wrap (const std::string& document)
{
    return header (magic, (uint32_t) document.size()) + document + std::string (1, '\0');
}

inline void restore (Pedal& pedal, const std::string& bytes)
{
    pedal.setStateInformation (bytes.data(), (int) bytes.size());
}

inline std::string param (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

inline const char* const parameterIds[] { "fuzz", "silt", "starve", "level", "on" };

// The five raw values in the order of parameterIds.
inline std::array<float, 5> valuesOf (Pedal& pedal)
{
    std::array<float, 5> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = pedal.apvts.getRawParameterValue (parameterIds[i])->load();
    return values;
}
} // namespace stateBlob
