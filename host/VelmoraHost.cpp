// velmora-host: loads the built Velmora.vst3 the way a DAW does and shows what
// a DAW would see, or renders a generated signal through it at several knob
// settings.

#include "DirectRender.h"
#include "MemoryStream.h"
#include "PluginInstance.h"
#include "ScreenshotCommand.h"
#include "TestSignal.h"
#include "WavFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace host;

namespace
{
// Printed for an unknown command or any parse failure, after which main returns 2.
void usage()
{
    std::puts ("usage: velmora-host info   [--bundle PATH]\n"
               "       velmora-host render [--bundle PATH] [--out DIR] [--seconds S] [--rate HZ] [--block N]\n"
               "       velmora-host screenshot [--bundle PATH] [--out FILE] [--off]");
}

// Settings for info and render, with their defaults; the screenshot subcommand parses its own
// flags.
struct Options
{
    std::string command;
    std::string bundle = defaultBundlePath();
    std::string outDir = "velmora-render";
    double seconds = 4.0;
    int rate = 48000;
    int block = 512;
};

// Reads argv[2] onward as key-value pairs. Any unknown key fails the parse, as do a missing
// command and a rate, block size or duration that is not positive.
bool parse (int argc, char** argv, Options& options)
{
    if (argc < 2)
        return false;

    options.command = argv[1];
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--bundle")       options.bundle = value;
        else if (key == "--out")     options.outDir = value;
        else if (key == "--seconds") options.seconds = std::stod (value);
        else if (key == "--rate")    options.rate = std::stoi (value);
        else if (key == "--block")   options.block = std::stoi (value);
        else return false;
    }
    return options.rate > 0 && options.block > 0 && options.seconds > 0.0;
}

// Lays the hex text out in groups of 8, 4, 4, 4 and the rest, the usual GUID form.
std::string guidText (const TUID id)
{
    const auto hex = tuidToHex (id);
    return hex.substr (0, 8) + "-" + hex.substr (8, 4) + "-" + hex.substr (12, 4) + "-" + hex.substr (16, 4) + "-" + hex.substr (20);
}

// Prints the factory info and, if the factory offers IPluginFactory2, each class. It then creates
// a fresh instance and prints its first input and output audio bus, latency, tail and every
// parameter, returning 1 only when that instance cannot be created.
int showInfo (const VstModule& module)
{
    auto factory = module.factory();
    PFactoryInfo factoryInfo {};
    factory->getFactoryInfo (&factoryInfo);
    std::printf ("module   %s\n", module.path().c_str());
    std::printf ("vendor   \"%s\"  url \"%s\"  email \"%s\"  flags %d\n",
                 factoryInfo.vendor, factoryInfo.url, factoryInfo.email, factoryInfo.flags);

    // as() yields null when the factory lacks the second interface, which skips the class list.
    if (auto factory2 = factory.as<IPluginFactory2>())
    {
        for (int32 i = 0; i < factory2->countClasses(); ++i)
        {
            PClassInfo2 info {};
            factory2->getClassInfo2 (i, &info);
            std::printf ("class %d  \"%s\"  \"%s\"  %s  sub \"%s\"  version \"%s\"  sdk \"%s\"\n", i, info.category,
                         info.name, guidText (info.cid).c_str(), info.subCategories, info.version, info.sdkVersion);
        }
    }

    HostContext context;
    PluginInstance plugin (module, context);
    if (! plugin.isValid())
    {
        std::fputs ("could not create the audio component and controller\n", stderr);
        return 1;
    }

    // Only bus index 0 of each direction is queried.
    for (auto direction : { Vst::kInput, Vst::kOutput })
    {
        Vst::BusInfo bus {};
        plugin.getComponent()->getBusInfo (Vst::kAudio, direction, 0, bus);
        std::printf ("bus      %-6s \"%s\"  %d channels\n", direction == Vst::kInput ? "input" : "output",
                     toUtf8 (bus.name).c_str(), bus.channelCount);
    }

    // The processor has not been started, so these are the values before any sample rate is set.
    std::printf ("latency  %u samples   tail %u samples (44100 Hz before set-up)\n",
                 plugin.getProcessor()->getLatencySamples(), plugin.getProcessor()->getTailSamples());

    std::puts ("parameters");
    for (int32 i = 0; i < plugin.parameterCount(); ++i)
    {
        const auto info = plugin.parameterInfo (i);
        // Each default is shown both as a normalized number and as the plug-in's own text for that
        // value.
        std::printf ("  %-10u 0x%08X  %-7s steps %d  default %-10.8g \"%s\"  flags 0x%X\n", info.id, info.id,
                     toUtf8 (info.title).c_str(), info.stepCount, info.defaultNormalizedValue,
                     plugin.parameterText (info.id, info.defaultNormalizedValue).c_str(), info.flags);
    }
    return 0;
}

// Peak and RMS pool every channel, so a stereo RMS is taken over all samples of both; a peak of
// 0.5 prints -6.02 dBFS.
void printLevels (const std::string& name, const std::vector<std::vector<float>>& channels, const char* level)
{
    double peak = 0.0, sumSquares = 0.0;
    size_t count = 0;
    for (const auto& channel : channels)
    {
        for (auto s : channel)
        {
            peak = std::fmax (peak, std::fabs ((double) s));
            sumSquares += (double) s * s;
        }
        count += channel.size();
    }

    // An empty signal gives 0, and the 1e-30 added below keeps log10 finite for silence, which
    // prints -600 dBFS.
    const auto rms = count > 0 ? std::sqrt (sumSquares / (double) count) : 0.0;
    std::printf ("  %-14s peak %7.2f dBFS   rms %7.2f dBFS   level %s\n", name.c_str(),
                 20.0 * std::log10 (peak + 1e-30), 20.0 * std::log10 (rms + 1e-30), level);
}

// Compares raw float bits with memcmp, so 0.0 and -0.0 count as different and identical NaN
// patterns as equal; the channel counts and lengths must match too.
bool sameBits (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t ch = 0; ch < a.size(); ++ch)
        if (a[ch].size() != b[ch].size() || std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)) != 0)
            return false;

    return true;
}

// One fresh instance per setting, so that no setting starts from another's
// filter states. The knobs reach the module with the first block.
bool renderThroughModule (const VstModule& module, const Options& options, const KnobSetting& setting,
                          const std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output)
{
    // Returns false and leaves output untouched if the instance, the stereo-in stereo-out
    // arrangement or the start at the requested rate and block size fails.
    HostContext context;
    PluginInstance plugin (module, context);
    if (! plugin.isValid() || ! plugin.setBusArrangements (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo)
        || ! plugin.start (options.rate, options.block))
        return false;

    // Every normalized value of the setting goes into one change list that is handed to render.
    ParameterChanges changes;
    for (const auto& value : setting.values)
        changes.set (value.parameter.hostId, value.normalized);

    output = plugin.render (input, options.block, &changes);
    return true;
}

// Writes the dry signal, then, for each contrasting setting, renders it through the module and
// directly. It writes the module's output as the setting's name plus .wav and prints its levels
// next to the level the direct render reports. It returns 1 on any setup or write failure, or,
// after all settings, when any pair differed.
int render (const VstModule& module, const Options& options)
{
    // The result is ignored: an existing folder is fine, and a folder that cannot be made shows up
    // when the dry.wav write fails.
    mkdir (options.outDir.c_str(), 0755);
    const auto dry = pluckedStrings (options.rate, options.seconds);
    const auto dryPath = options.outDir + "/dry.wav";
    if (! writeWav (dryPath, dry, options.rate))
    {
        std::fprintf (stderr, "could not write into %s\n", options.outDir.c_str());
        return 1;
    }

    std::printf ("rendering %.2f s at %d Hz in blocks of %d into %s\n", options.seconds, options.rate, options.block,
                 options.outDir.c_str());
    printLevels ("dry.wav", dry, "-");

    // The published level does not travel through VST3, so the same input
    // also runs through Pedal directly; the two renders must agree to the bit.
    int mismatches = 0;
    for (const auto& setting : contrastingSettings())
    {
        std::vector<std::vector<float>> processed;
        if (! renderThroughModule (module, options, setting, dry, processed))
        {
            std::fputs ("could not set the plug-in up for stereo processing\n", stderr);
            return 1;
        }

        const auto direct = renderThroughPedal (dry, options.rate, options.block, setting.values);
        const auto fileName = setting.name + ".wav";
        if (! writeWav (options.outDir + "/" + fileName, processed, options.rate))
        {
            std::fprintf (stderr, "could not write into %s\n", options.outDir.c_str());
            return 1;
        }

        char level[64];
        std::snprintf (level, sizeof (level), "%.6g", (double) direct.outputLevel);
        // A mismatch is noted in the printed level and counted, but the remaining settings still
        // run.
        if (! sameBits (processed, direct.output))
        {
            std::snprintf (level, sizeof (level), "%.6g (direct render differs from the module's)",
                           (double) direct.outputLevel);
            ++mismatches;
        }

        printLevels (fileName, processed, level);
    }

    return mismatches == 0 ? 0 : 1;
}
} // namespace

// Exit codes are 2 for usage, 1 for a failed load, and otherwise whatever the chosen command
// returns.
int main (int argc, char** argv)
{
    // screenshot is dispatched before parse because its --off flag takes no value, which parse's
    // key-value pairs would reject.
    if (argc >= 2 && std::strcmp (argv[1], "screenshot") == 0)
        return screenshotCommand (argc, argv);

    Options options;
    if (! parse (argc, argv, options) || (options.command != "info" && options.command != "render"))
    {
        usage();
        return 2;
    }

    std::string error;
    auto module = VstModule::load (options.bundle, error);
    if (module == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    return options.command == "info" ? showInfo (*module) : render (*module, options);
}
