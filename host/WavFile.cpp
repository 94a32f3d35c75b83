/*
 * Writes the channels as an IEEE-float WAV: a 44-byte RIFF header whose fields put16 and put32
 * store little-endian, then the samples interleaved frame by frame.
 */
#include "WavFile.h"

#include <cstdint>
#include <fstream>

namespace host
{
namespace
{
void put32 (std::ofstream& out, uint32_t value)
{
    const char bytes[] { (char) value, (char) (value >> 8), (char) (value >> 16), (char) (value >> 24) };
    out.write (bytes, 4);
}

void put16 (std::ofstream& out, uint16_t value)
{
    const char bytes[] { (char) value, (char) (value >> 8) };
    out.write (bytes, 2);
}
} // namespace

bool writeWav (const std::string& path, const std::vector<std::vector<float>>& channels, int sampleRate)
{
    std::ofstream out (path, std::ios::binary);
    if (! out)
        return false;

    const auto numChannels = (uint16_t) channels.size();
    // The first channel sets the frame count, so every channel must be at least that long.
    const auto numFrames = channels.empty() ? 0u : (uint32_t) channels[0].size();
    // For 4 s of stereo at 48 kHz this is 192000 * 2 * 4 = 1536000 data bytes, with a byte rate of
    // 384000 and a block align of 8.
    const auto dataBytes = numFrames * numChannels * 4u;

    out.write ("RIFF", 4);
    put32 (out, 36u + dataBytes);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    put32 (out, 16);
    put16 (out, 3); // IEEE float
    put16 (out, numChannels);
    put32 (out, (uint32_t) sampleRate);
    put32 (out, (uint32_t) sampleRate * numChannels * 4u);
    put16 (out, (uint16_t) (numChannels * 4));
    put16 (out, 32);
    out.write ("data", 4);
    put32 (out, dataBytes);

    // Each sample is written as its in-memory float bytes.
    for (uint32_t i = 0; i < numFrames; ++i)
        for (const auto& channel : channels)
            out.write (reinterpret_cast<const char*> (&channel[i]), 4);

    // Any failed write leaves the stream failed, which gives false here.
    return (bool) out;
}
} // namespace host
