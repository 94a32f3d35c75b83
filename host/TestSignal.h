#pragma once

#include <vector>

namespace host
{
// A few plucked-string notes (Karplus-Strong), stereo, for listening to the
// pedal: each channel gets its own pluck noise so left and right differ.
std::vector<std::vector<float>> pluckedStrings (int sampleRate, double seconds);
} // namespace host
