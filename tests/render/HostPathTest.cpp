#include "DirectRender.h"
#include "PluginInstance.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace
{
std::vector<std::vector<float>> renderThroughModule (double rate, int blockSize, const KnobSetting& setting,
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
    if (! plugin.isValid() || ! plugin.setBusArrangements (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo)
        || ! plugin.start (rate, blockSize))
    {
        ADD_FAILURE() << "could not start the plug-in";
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
} // namespace

// The module, loaded and driven through VST3 as a DAW would, produces
// exactly the samples of Pedal driven directly: nothing in JUCE's client
// (buffer mapping, parameter delivery, prepare) alters a bit.
TEST (HostPath, ModuleMatchesPedalBitForBit)
{
    const auto settings = contrastingSettings();
    const struct
    {
        double rate;
        int blockSize;
        size_t setting;
    } pathCases[] { { 48000.0, 512, 0 }, { 44100.0, 1, 2 }, { 96000.0, 128, 5 }, { 48000.0, 1000, 8 },
                    { 44100.0, 37, 4 }, { 22050.0, 4096, 6 } };

    for (const auto& c : pathCases)
    {
        const auto& setting = settings[c.setting];
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", " << setting.name);

        const auto input = pluckedStrings ((int) c.rate, 0.3);
        const auto throughModule = renderThroughModule (c.rate, c.blockSize, setting, input);
        const auto direct = renderThroughPedal (input, c.rate, c.blockSize, setting.values);

        ASSERT_EQ (throughModule.size(), 2u);
        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (firstDifference (throughModule[ch], direct.output[ch]), input[ch].size()) << "channel " << ch;
    }
}
