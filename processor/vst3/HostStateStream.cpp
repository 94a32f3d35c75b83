/*
 * Reads a host's state stream into memory and checks the trailer the framework's client appends.
 * The trailer is laid out as document, an 8-byte separator, private data, an 8-byte little-endian
 * size, then the marker. makeStateReadable rejects a size that overruns the bytes. It keeps
 * private data that is empty or matches the module's own Bypass form, and otherwise empties it.
 * documentSize then measures the part before the trailer. StateStream serves the resulting bytes
 * back to the framework as a read-only, seekable stream.
 */
#include "HostStateStream.h"

#include <algorithm>
#include <cstring>

namespace vst3guard
{
namespace
{
constexpr char marker[] = "JUCEPrivateData";
constexpr size_t markerSize = sizeof (marker) - 1;
constexpr size_t sizeFieldSize = 8;
constexpr size_t separatorSize = 8;
constexpr uint64_t trailerOverhead = separatorSize + sizeFieldSize + markerSize;

// The private-data size that the client's trailer gives, when the bytes end
// with its marker.
std::optional<uint64_t> privateSizeOf (const std::vector<uint8_t>& bytes)
{
    const auto size = bytes.size();

    // Without room for the size field before the marker, there is no trailer to read.
    if (size < markerSize + sizeFieldSize
        || std::memcmp (bytes.data() + size - markerSize, marker, markerSize) != 0)
        return std::nullopt;

    uint64_t privateSize = 0;
    // Example: field bytes 20 0 0 0 0 0 0 0 give a private size of 20.
    for (size_t i = 0; i < sizeFieldSize; ++i)
        privateSize |= (uint64_t) bytes[size - markerSize - sizeFieldSize + i] << (8 * i);

    return privateSize;
}

// The private data this module writes: the tree "JUCEPrivateData" with one
// property, "Bypass", a boolean, and no children.
bool isOwnPrivateData (const uint8_t* data, uint64_t size)
{
    static constexpr uint8_t form[] = { 'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0,
                                        1, 1, // one property
                                        'B', 'y', 'p', 'a', 's', 's', 0,
                                        1, 1, // a one-byte value follows
                                        0,    // its type: true (2) or false (3)
                                        0 };  // no children
    static constexpr size_t typeAt = 27;

    // Only an exact match in length and bytes, with the type byte the one free position, counts as
    // own data.
    if (size != sizeof (form))
        return false;

    for (size_t i = 0; i < sizeof (form); ++i)
        if (i != typeAt && data[i] != form[i])
            return false;

    return data[typeAt] == 2 || data[typeAt] == 3;
}
} // namespace

std::optional<std::vector<uint8_t>> readWholeStream (IBStream& stream)
{
    // Reading starts from the beginning, wherever the host left the stream.
    if (stream.seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return std::nullopt;

    std::vector<uint8_t> bytes;
    std::vector<uint8_t> chunk (64 * 1024);

    for (;;)
    {
        int32 numRead = 0;
        const auto result = stream.read (chunk.data(), (int32) chunk.size(), &numRead);

        // A stream that miscounts one read cannot be believed about the others.
        if (numRead < 0 || (size_t) numRead > chunk.size())
            return std::nullopt;

        if (numRead == 0)
            break;

        // The cap is checked before appending, so the vector never grows past largestStateStream.
        if (bytes.size() + (size_t) numRead > largestStateStream)
            return std::nullopt;

        bytes.insert (bytes.end(), chunk.begin(), chunk.begin() + numRead);

        // A failing read still keeps the bytes it reported, then stops.
        if (result != kResultOk)
            break;
    }

    return bytes;
}

bool makeStateReadable (std::vector<uint8_t>& bytes)
{
    const auto privateSize = privateSizeOf (bytes);

    if (! privateSize)
        return true;

    const auto size = (uint64_t) bytes.size();

    // Testing size first keeps the unsigned subtraction from wrapping. Example: with 100 bytes and
    // an overhead of 31, any private size above 69 is refused.
    if (size < trailerOverhead || *privateSize > size - trailerOverhead)
        return false;

    // Example: 100 bytes with a private size of 20 puts the private data at 57, after a 49-byte
    // document and its separator at 49 to 56.
    const auto privateStart = size - markerSize - sizeFieldSize - *privateSize;

    if (*privateSize == 0 || isOwnPrivateData (bytes.data() + privateStart, *privateSize))
        return true;

    // Keep the state and the separator, and end with a trailer that holds no private data.
    bytes.resize ((size_t) privateStart);
    // A zero size field makes the rewritten trailer announce no private data.
    bytes.insert (bytes.end(), sizeFieldSize, 0);
    bytes.insert (bytes.end(), marker, marker + markerSize);
    return true;
}

size_t documentSize (const std::vector<uint8_t>& readable)
{
    const auto privateSize = privateSizeOf (readable);

    if (! privateSize)
        return readable.size();

    const auto size = (uint64_t) readable.size();

    // A trailer whose size overruns the bytes gives 0. setState then skips the document check,
    // because the check only runs when the size is above zero.
    if (size < trailerOverhead || *privateSize > size - trailerOverhead)
        return 0;

    return (size_t) (size - trailerOverhead - *privateSize);
}

// No addRef here. The stream lives on the stack of one setState call.
tresult PLUGIN_API StateStream::queryInterface (const TUID iid, void** obj)
{
    if (sameId (iid, FUnknown::iid) || sameId (iid, IBStream::iid))
    {
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }

    if (sameId (iid, ISizeableStream::iid))
    {
        *obj = static_cast<ISizeableStream*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API StateStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto available = (int64) bytes.size() - position;
    // A negative request reads nothing, and a request past the end is cut short. Example: 10
    // bytes, position 8, 5 asked, 2 copied, position 10.
    const auto count = (int32) std::clamp<int64> (numBytes, 0, std::max<int64> (available, 0));

    if (count > 0)
        std::memcpy (buffer, bytes.data() + position, (size_t) count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API StateStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    // The stream is read-only, so it reports zero bytes written.
    return kResultFalse;
}

tresult PLUGIN_API StateStream::seek (int64 pos, int32 mode, int64* result)
{
    const auto size = (int64) bytes.size();
    // Any mode other than set or current counts from the end.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size;
    // The target is clamped to 0 through size. The comparisons avoid computing base plus pos out
    // of range. Example: size 10, position 4, seeking by -6 from current gives 0.
    position = pos < -base ? 0 : pos > size - base ? size : base + pos;

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API StateStream::tell (int64* pos)
{
    if (pos != nullptr)
        *pos = position;

    return kResultOk;
}

tresult PLUGIN_API StateStream::getStreamSize (int64& size)
{
    size = (int64) bytes.size();
    return kResultOk;
}

tresult PLUGIN_API StateStream::setStreamSize (int64)
{
    return kResultFalse;
}
} // namespace vst3guard
