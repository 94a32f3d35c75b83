// Restore and next save of the state documents that cost the framework most,
// under the bounds the state document check keeps and under looser ones.
//
// The framework interns every element and attribute name in one sorted
// global pool, and its writer looks each attribute up among those of its
// element already written. A document of many attributes on one element is
// therefore the slowest to save, one of many distinct names the slowest to
// restore. "Pedal" runs go through Pedal::setStateInformation and
// getStateInformation, check included, with documents the check takes;
// "Unchecked" runs take the framework's own path (reader, tree conversion,
// writer) with the costliest document under a bound the check does not keep.

#include "Pedal.h"
#include "StateDocument.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// The i-th of a run of short distinct XML names.
std::string nameOf (int i)
{
    static const std::string first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const std::string rest = first + "0123456789-.";

    auto name = std::string (1, first[(size_t) i % first.size()]);
    for (i /= (int) first.size(); i > 0; i = (i - 1) / (int) rest.size())
        name += rest[(size_t) (i - 1) % rest.size()];

    return name;
}

constexpr auto sizeBound = stateDocument::maxTextBytes;

// Elements of the given number of attributes each, all names distinct, filling the size bound.
std::string attributesEverywhere (int perElement)
{
    std::string document = "<state>";
    int next = 0;

    while (document.size() + 32 < sizeBound)
    {
        document += "<e";
        for (int i = 0; i < perElement && document.size() + 24 < sizeBound; ++i)
            document += " " + nameOf (next++) + "=\"\"";
        document += "/>";
    }

    return document + "</state>";
}

// As many empty elements as fit, every name a new one for the pool.
std::string distinctElements()
{
    std::string document = "<state>";
    for (int i = 0; document.size() + 24 < sizeBound; ++i)
        document += "<" + nameOf (i) + "/>";
    return document + "</state>";
}

// At the size bound (its terminator counts), and six times that once
// written: the save gives up the whole tree and writes the parameters alone.
std::string growsOnSave()
{
    const std::string frame = "<state note=''/>";
    return "<state note='" + std::string (sizeBound - 1 - frame.size(), '"') + "'/>";
}

juce::MemoryBlock blobOf (const std::string& document)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) document.size() + 1);
    out.write (document.data(), document.size());
    out.writeByte (0);
    return blob;
}

// Each restore goes into a fresh Pedal with the names pool emptied of what
// nothing holds, so that every name of the document is new to it.
template <typename Restore>
void timeRestores (benchmark::State& state, Restore&& restore)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pedal = std::make_unique<Pedal>();
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();

        restore (*pedal);

        state.PauseTiming();
        pedal.reset();
        state.ResumeTiming();
    }
}

void pedalRestore (benchmark::State& state, const std::string& document)
{
    const auto blob = blobOf (document);

    if (! stateDocument::isRestorable (blob.getData(), (int) blob.getSize()))
    {
        state.SkipWithError ("the check refuses this document");
        return;
    }

    timeRestores (state, [&] (Pedal& pedal) { pedal.setStateInformation (blob.getData(), (int) blob.getSize()); });
}

void pedalSave (benchmark::State& state, const std::string& document)
{
    const auto blob = blobOf (document);
    Pedal pedal;
    pedal.setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        pedal.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
}

void frameworkRestore (juce::AudioProcessorValueTreeState& apvts, const juce::MemoryBlock& blob)
{
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

void uncheckedRestore (benchmark::State& state, const std::string& document)
{
    const auto blob = blobOf (document);
    timeRestores (state, [&] (Pedal& pedal) { frameworkRestore (pedal.apvts, blob); });
}

void uncheckedSave (benchmark::State& state, const std::string& document)
{
    Pedal pedal;
    frameworkRestore (pedal.apvts, blobOf (document));

    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        if (auto xml = pedal.apvts.copyState().createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, saved);
        benchmark::DoNotOptimize (saved.getData());
    }
}

void add (const std::string& name, void (*run) (benchmark::State&, const std::string&), const std::string& document)
{
    benchmark::RegisterBenchmark (name.c_str(), run, document)->Unit (benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = []
{
    const auto atTheBound = std::to_string (stateDocument::maxAttributesPerElement);
    const struct
    {
        std::string name, document;
    } taken[] { { "attributes" + atTheBound, attributesEverywhere (stateDocument::maxAttributesPerElement) },
                { "distinctElements", distinctElements() },
                { "growsOnSave", growsOnSave() } };

    for (const auto& d : taken)
    {
        add ("StateRestore/Pedal/" + d.name, pedalRestore, d.document);
        add ("StateSave/Pedal/" + d.name, pedalSave, d.document);
    }

    // The size bound alone lets one element carry some 5,200 attributes.
    for (int perElement : { 1 << 20, 4096, 1024 })
    {
        const auto name =
            perElement == 1 << 20 ? std::string ("sizeBoundOnly") : "attributes" + std::to_string (perElement);
        add ("StateRestore/Unchecked/" + name, uncheckedRestore, attributesEverywhere (perElement));
        add ("StateSave/Unchecked/" + name, uncheckedSave, attributesEverywhere (perElement));
    }

    return true;
}();
} // namespace
