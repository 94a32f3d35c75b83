#include "FuzzCheck.h"
#include "HeapMeter.h"
#include "Pedal.h"
#include "PedalReading.h"
#include "ThreadCpuTime.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

// The whole restore path, from whatever bytes a host hands over: restore them,
// save, restore that save into a fresh Pedal and save again. Every step must
// keep within its bounds, leave every parameter finite and in range, and the
// second Pedal must end exactly where the first did.
namespace
{
// Under the sanitizers and the fuzzer's coverage code, restoring or saving our
// own document takes under a millisecond, and a 32 KiB document of a few
// thousand names some tens of milliseconds; code runs a few times slower than
// in Release. A document whose cost grows with the square of its size, or a
// loop that does not end, goes far past this.
constexpr double callBoundMilliseconds = 250.0;

// A restore holds the document, the framework's element tree and the value
// tree at once: some 15 KiB for our own document (the two Pedals included) and
// under 2 MiB for the largest document a restore takes.
constexpr size_t heapBoundBytes = 4 * 1024 * 1024;

juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;

void shutDownJuce()
{
    delete juceRuntime;
    juceRuntime = nullptr;
}

template <typename Call>
double millisecondsOf (Call&& call)
{
    const ThreadCpuTime time;
    call();
    return time.elapsedMilliseconds();
}

// A slow call is timed once more before it fails. The framework's string pool
// sweeps itself every 30 s, in whichever call comes next, and in a long
// campaign, which has seen countless names, that sweep alone can take hundreds
// of milliseconds; a cost that lies in the input comes back on the second run.
void requireWithinTime (const char* step, double first, double second)
{
    if (second > callBoundMilliseconds)
        failFuzzCheck ("%s took %.1f ms of CPU time, and %.1f ms again, over the bound of %.0f ms", step, first,
                       second, callBoundMilliseconds);
}

void restore (Pedal& pedal, const void* data, size_t size, const char* step)
{
    const auto elapsed = millisecondsOf ([&] { pedal.setStateInformation (data, (int) size); });

    if (elapsed > callBoundMilliseconds)
    {
        Pedal again;
        requireWithinTime (step, elapsed, millisecondsOf ([&] { again.setStateInformation (data, (int) size); }));
    }
}

std::string save (Pedal& pedal, const char* step)
{
    juce::MemoryBlock block;
    const auto elapsed = millisecondsOf ([&] { pedal.getStateInformation (block); });

    if (elapsed > callBoundMilliseconds)
    {
        juce::MemoryBlock again;
        requireWithinTime (step, elapsed, millisecondsOf ([&] { pedal.getStateInformation (again); }));
    }

    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void requireInRange (const PedalReading& reading, const char* after)
{
    for (const auto& value : reading.values)
        for (const auto number : {value.normalised, value.raw})
            if (! std::isfinite (number) || number < 0.0f || number > 1.0f)
                failFuzzCheck ("after %s, parameter %s reads %.9g (normalised %.9g, raw %.9g), not within 0..1", after,
                               value.id.toRawUTF8(), (double) number, (double) value.normalised, (double) value.raw);
}

// Saves are mostly short text; they are shown whole up to a length.
void printSave (const char* name, const std::string& bytes)
{
    std::fprintf (stderr, "%s (%zu bytes):\n", name, bytes.size());
    const auto shown = bytes.size() <= 4096 ? bytes.size() : (size_t) 4096;

    for (size_t i = 0; i < shown; ++i)
    {
        const auto byte = (unsigned char) bytes[i];
        if (byte >= 0x20 && byte < 0x7F)
            std::fputc (byte, stderr);
        else
            std::fprintf (stderr, "\\x%02X", byte);
    }

    std::fputs (shown < bytes.size() ? " ...\n" : "\n", stderr);
}

void printReading (const char* name, const PedalReading& reading)
{
    std::fprintf (stderr, "%s:", name);
    for (const auto& value : reading.values)
        std::fprintf (stderr, " %s=%a/%a", value.id.toRawUTF8(), (double) value.normalised, (double) value.raw);
    std::fputs ("\n", stderr);
}

void checkRoundTrip (const uint8_t* data, size_t size)
{
    Pedal first;
    restore (first, data, size, "restoring the input");
    const PedalReading restored (first);
    requireInRange (restored, "restoring the input");

    const auto firstSave = save (first, "saving the restored input");

    if (firstSave.empty())
        failFuzzCheck ("saving after restoring the input wrote nothing");

    Pedal fresh;
    restore (fresh, firstSave.data(), firstSave.size(), "restoring the first save");
    const PedalReading reread (fresh);
    requireInRange (reread, "restoring the first save");

    if (! reread.sameBitsAs (restored))
    {
        printReading ("restored from the input", restored);
        printReading ("restored from its save ", reread);
        printSave ("the save", firstSave);
        failFuzzCheck ("restoring the save gave other values than the input it was saved from");
    }

    const auto secondSave = save (fresh, "saving the restored save");

    if (secondSave != firstSave)
    {
        printSave ("first save", firstSave);
        printSave ("second save", secondSave);
        failFuzzCheck ("saving a restored save gave other bytes than the save it was restored from");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();

    // The framework keeps what it shuts down in statics of its own, made when
    // a Pedal is first built. Shutting down after exit has destroyed them
    // frees them twice; a handler registered once they exist runs first.
    {
        const Pedal warmUp;
    }
    std::atexit (shutDownJuce);

    heapMeter::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The processor takes a size as int; a host cannot hand over more.
    if (size > (size_t) INT_MAX)
        return -1;

    heapMeter::start (heapBoundBytes);
    checkRoundTrip (data, size);
    heapMeter::stop();
    return 0;
}
