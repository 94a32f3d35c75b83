/*
 * Declares MemoryStream, an IBStream backed by a byte vector, with host-side access to its bytes
 * and a rewind between writing and reading.
 */
#pragma once

#include "Vst3.h"

#include <cstdint>
#include <vector>

namespace host
{
// A seekable in-memory stream: how the host hands state to the plug-in and
// takes it back.
class MemoryStream final : public IBStream, private HostOwned<MemoryStream>
{
public:
    MemoryStream() = default;
    // Starts at position 0, so the plug-in reads the given bytes from the start.
    explicit MemoryStream (std::vector<uint8_t> initialData) : data (std::move (initialData)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell (int64* pos) override;

    const std::vector<uint8_t>& bytes() const { return data; }
    // Needed after the plug-in writes, since reads begin at the shared position.
    void rewind() { position = 0; }

private:
    friend struct HostOwned<MemoryStream>;
    std::vector<uint8_t> data;
    int64 position = 0;
};
} // namespace host
