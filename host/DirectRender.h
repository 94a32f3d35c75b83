#pragma once

#include "KnobSettings.h"

#include <vector>

namespace host
{
struct DirectRender
{
    std::vector<std::vector<float>> output;
    float outputLevel = 0.0f;   // Pedal::outputLevel after the last block
};

// Renders through a Pedal built in this process and driven as JUCE's VST3
// client drives the one inside the module: prepared for the rate and block
// size, knobs set as the host sets them before the first block, then block
// by block in place. This is the only part of the tools that links JUCE.
DirectRender renderThroughPedal (const std::vector<std::vector<float>>& input, double sampleRate, int blockSize,
                                 const std::vector<KnobValue>& values);
} // namespace host
