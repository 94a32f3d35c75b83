#pragma once

#include "ChannelState.h"

#include <vector>

struct KnobValues
{
    float fuzz, silt, starve, level;
};

// Runs one channel through the chain's own records, step for step as block
// processing does, and keeps every argument the chain hands to tanhf. The
// outputs are returned too, so the caller can prove the run matches Pedal.
struct TanhCapture
{
    std::vector<std::vector<float>> argumentsPerBlock;
    std::vector<float> output;
};

TanhCapture captureTanhArguments (const std::vector<float>& input, float sampleRate, int blockSize,
                                  const KnobValues& knobs);
