#include "DirectRender.h"
#include "PluginInstance.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace
{
std::vector<std::vector<float>> renderThroughModule (Vst::SpeakerArrangement arrangement, double rate, int blockSize,
                                                     const KnobSetting& setting,
                                                     const std::vector<std::vector<float>>& input)
{
    std::string error;
    auto module = VstModule::load (defaultBundlePath(), error);
    if (module == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    HostContext context;
    PluginInstance plugin (*module, context);
    if (! plugin.isValid() || ! plugin.setBusArrangements (arrangement, arrangement)
        || plugin.getBusArrangement (Vst::kInput) != arrangement
        || plugin.getBusArrangement (Vst::kOutput) != arrangement || ! plugin.start (rate, blockSize))
    {
        ADD_FAILURE() << "could not start the plug-in with arrangement 0x" << std::hex << arrangement;
        return {};
    }

    ParameterChanges changes;
    for (const auto& value : setting.values)
        changes.set (value.parameter.hostId, value.normalized);

    return plugin.render (input, blockSize, &changes);
}

size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return i;
    return a.size() == b.size() ? a.size() : std::min (a.size(), b.size());
}

struct PathCase
{
    double rate;
    int blockSize;
    size_t setting; // index into contrastingSettings()
};

// Negotiates `arrangement` for both buses, renders a signal with as many
// channels through the module and through Pedal, and compares every channel.
void expectModuleMatchesPedal (Vst::SpeakerArrangement arrangement, const PathCase& c)
{
    const auto setting = contrastingSettings()[c.setting];
    const auto numChannels = (size_t) Vst::SpeakerArr::getChannelCount (arrangement);
    SCOPED_TRACE (testing::Message() << numChannels << " channels, " << c.rate << " Hz, blocks of " << c.blockSize
                                     << ", " << setting.name);

    auto input = pluckedStrings ((int) c.rate, 0.3);
    input.resize (numChannels);
    const auto throughModule = renderThroughModule (arrangement, c.rate, c.blockSize, setting, input);
    const auto direct = renderThroughPedal (input, c.rate, c.blockSize, setting.values);

    ASSERT_EQ (throughModule.size(), numChannels);
    for (size_t ch = 0; ch < numChannels; ++ch)
        EXPECT_EQ (firstDifference (throughModule[ch], direct.output[ch]), input[ch].size()) << "channel " << ch;
}
} // namespace

// The module, loaded and driven through VST3 as a DAW would, produces
// exactly the samples of Pedal driven directly: nothing in JUCE's client
// (buffer mapping, parameter delivery, prepare) alters a bit.
TEST (HostPath, ModuleMatchesPedalBitForBit)
{
    const PathCase stereoCases[] { { 48000.0, 512, 0 }, { 44100.0, 1, 2 }, { 96000.0, 128, 5 },
                                   { 48000.0, 1000, 8 }, { 44100.0, 37, 4 }, { 22050.0, 4096, 6 } };

    for (const auto& c : stereoCases)
        expectModuleMatchesPedal (Vst::SpeakerArr::kStereo, c);
}

// Mono, as a host sets up a guitar track: JUCE's client hands Pedal a
// one-channel buffer and only the first channel record runs.
TEST (HostPath, MonoModuleMatchesPedalBitForBit)
{
    const PathCase monoCases[] { { 44100.0, 64, 0 }, { 96000.0, 1000, 2 }, { 48000.0, 1, 5 }, { 22050.0, 333, 4 } };

    for (const auto& c : monoCases)
        expectModuleMatchesPedal (Vst::SpeakerArr::kMono, c);
}
