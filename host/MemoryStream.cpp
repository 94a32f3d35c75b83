/*
 * Implements MemoryStream over one byte vector and one position shared by reading and writing;
 * after a seek, the position may lie past the end.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace host
{
tresult PLUGIN_API MemoryStream::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // A short read is not an error: with 10 bytes and position 8, asking for 5 copies 2 and leaves
    // position at 10. A negative request, or a position past the end, reads nothing.
    const auto available = std::max<int64> (0, (int64) data.size() - position);
    const auto count = (int32) std::min<int64> (std::max (numBytes, 0), available);

    if (count > 0)
        std::memcpy (buffer, data.data() + position, (size_t) count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0 || buffer == nullptr)
        return kInvalidArgument;

    // Writing past the end grows the vector, and after a seek beyond it the gap is zero-filled,
    // e.g. size 4, position 6, two bytes written gives size 8 with bytes 4 and 5 zero.
    const auto end = (size_t) position + (size_t) numBytes;
    if (end > data.size())
        data.resize (end);

    std::memcpy (data.data() + position, buffer, (size_t) numBytes);
    position = (int64) end;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = position;
    else if (mode == kIBSeekEnd)
        base = (int64) data.size();
    else if (mode != kIBSeekSet)
        return kInvalidArgument;

    // A negative target is refused and leaves the position unchanged; a target past the end is
    // allowed.
    if (base + pos < 0)
        return kResultFalse;

    position = base + pos;

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultOk;
}
} // namespace host
