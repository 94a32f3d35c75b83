#pragma once

#include "Pedal.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// What a restore leaves in a Pedal: every parameter's value as the host sees
// it (normalised) and as the audio thread reads it (raw), in parameter order.
struct PedalReading
{
    struct Value
    {
        juce::String id;
        float normalised;
        float raw;
    };

    std::vector<Value> values;

    explicit PedalReading (Pedal& pedal)
    {
        for (auto* parameter : pedal.getParameters())
        {
            const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
            values.push_back ({id, parameter->getValue(), pedal.apvts.getRawParameterValue (id)->load()});
        }
    }

    static uint32_t bitsOf (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // Equal to the bit, so that -0 and 0 or two NaNs of different payloads differ.
    bool sameBitsAs (const PedalReading& other) const
    {
        if (values.size() != other.values.size())
            return false;

        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].id != other.values[i].id ||
                bitsOf (values[i].normalised) != bitsOf (other.values[i].normalised) ||
                bitsOf (values[i].raw) != bitsOf (other.values[i].raw))
                return false;

        return true;
    }
};
