#pragma once

#include "GuardObject.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vst3guard
{
// The largest state stream read. No state this module takes comes near it,
// and a hostile stream must not make the message thread allocate much more.
inline constexpr size_t largestStateStream = 1024 * 1024;

// Everything the host's stream holds, read from its start, or nothing when
// the stream cannot be rewound, holds more than largestStateStream, or
// reports a read of fewer than no bytes or of more than it was asked for.
std::optional<std::vector<uint8_t>> readWholeStream (IBStream&);

// Makes the host's state what the framework's client can read safely. The
// client ends the stream with its own trailer: 8 zero bytes, private data of
// L bytes, L as a 64-bit integer and the marker "JUCEPrivateData". Returns
// false (refuse the whole stream) when the trailer claims more than lies
// before it. Private data other than the 29-byte tree that this module writes
// (one boolean "Bypass") is dropped, so the framework never parses it; the
// rest of the state is kept.
bool makeStateReadable (std::vector<uint8_t>& bytes);

// How many bytes at the start of a readable state the client hands to the
// processor as its document: those before the trailer and its separator, or
// all of them when the state ends without a trailer.
size_t documentSize (const std::vector<uint8_t>& readable);

// A finished state, handed to the framework as a stream that knows its size.
class StateStream final : public IBStream, public ISizeableStream
{
public:
    explicit StateStream (const std::vector<uint8_t>& bytesIn) : bytes (bytesIn) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell (int64* pos) override;

    tresult PLUGIN_API getStreamSize (int64& size) override;
    tresult PLUGIN_API setStreamSize (int64 size) override;

private:
    const std::vector<uint8_t>& bytes;
    int64 position = 0;
};
} // namespace vst3guard
