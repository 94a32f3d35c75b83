#include "FuzzCheck.h"
#include "HostStateStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The guard's handling of a host's state stream, before the framework reads
// it: the stream is read whole, then its trailer is made safe. Whatever the
// bytes, reading gives them back unchanged, and a stream the guard accepts
// comes out with the state before its trailer untouched, no longer than it
// went in, and already as the guard wants it (a second pass changes nothing).
namespace
{
constexpr char marker[] = "JUCEPrivateData";
constexpr size_t markerSize = sizeof (marker) - 1;

bool endsWithMarker (const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= markerSize &&
           std::memcmp (bytes.data() + bytes.size() - markerSize, marker, markerSize) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input (data, data + size);
    vst3guard::StateStream stream (input);

    // Start somewhere else: the guard must rewind a stream the host has read.
    stream.seek ((Steinberg::int64) (size / 2), Steinberg::IBStream::kIBSeekSet, nullptr);
    auto read = vst3guard::readWholeStream (stream);

    if (! read.has_value() || *read != input)
        failFuzzCheck ("reading a %zu-byte stream whole did not give its bytes back", size);

    auto bytes = *read;

    if (! vst3guard::makeStateReadable (bytes))
    {
        if (! endsWithMarker (input))
            failFuzzCheck ("a stream without a trailer was refused");
        return 0;
    }

    if (! endsWithMarker (input))
    {
        if (bytes != input)
            failFuzzCheck ("a stream without a trailer was changed");
        return 0;
    }

    if (bytes.size() > input.size())
        failFuzzCheck ("making the state readable grew it from %zu to %zu bytes", input.size(), bytes.size());

    // The trailer is at least the 8-byte separator, the size and the marker.
    const auto keptState = bytes.size() >= 31 ? bytes.size() - 31 : 0;

    if (! std::equal (bytes.begin(), bytes.begin() + (std::ptrdiff_t) keptState, input.begin()))
        failFuzzCheck ("making the state readable changed the state before its trailer");

    auto again = bytes;

    if (! vst3guard::makeStateReadable (again) || again != bytes)
        failFuzzCheck ("a stream the guard made readable was changed or refused on a second pass");

    return 0;
}
