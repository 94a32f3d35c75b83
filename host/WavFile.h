#pragma once

#include <string>
#include <vector>

namespace host
{
// Writes 32-bit float WAV: channels of equal length, interleaved on disk.
bool writeWav (const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate);
} // namespace host
