/*
 * Checks the audio layout and processing set-up the module offers a host. It expects one stereo
 * main bus each way, equal mono or stereo arrangements only, and arrangements locked while active.
 * It expects 32-bit samples only, no latency, a tail that follows the rate, and a request for
 * every process context field. Most tests use the fixture's single instance; the negotiation test
 * builds a fresh one per case so that an earlier answer cannot shape the next.
 */
#include "HostFixture.h"

using namespace hostTest;

namespace
{
// These serve both as requests to the pedal and as expected answers; none is an arrangement with
// no speakers.
constexpr Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono, stereo = Vst::SpeakerArr::kStereo,
                                  surround = Vst::SpeakerArr::k51, none = Vst::SpeakerArr::kEmpty;

// The rule the tests expect of the pedal: input and output are equal, and each is mono or stereo.
// mono/stereo gives false because the two differ; 5.1/5.1 gives false because it is neither.
bool acceptedByThePedal (Vst::SpeakerArrangement in, Vst::SpeakerArrangement out)
{
    return in == out && (in == mono || in == stereo);
}
} // namespace

class HostBuses : public PluginTest
{
};

TEST_F (HostBuses, OneStereoMainBusEachWayAndNoEventBuses)
{
    // Pins the speaker masks the later cases rely on, so a changed constant shows up here as a
    // plain mismatch.
    EXPECT_EQ (mono, 0x80000u);
    EXPECT_EQ (stereo, 0x3u);

    struct Case { Vst::BusDirection direction; const char* name; };
    // Both directions must look the same apart from the bus name; SCOPED_TRACE names the direction
    // that failed.
    for (const auto& c : { Case { Vst::kInput, "Input" }, Case { Vst::kOutput, "Output" } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (component().getBusCount (Vst::kAudio, c.direction), 1);
        EXPECT_EQ (component().getBusCount (Vst::kEvent, c.direction), 0);

        Vst::BusInfo info {};
        ASSERT_EQ (component().getBusInfo (Vst::kAudio, c.direction, 0, info), kResultOk);
        EXPECT_EQ (info.mediaType, Vst::kAudio);
        EXPECT_EQ (info.direction, c.direction);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (host::toUtf8 (info.name), c.name);
        EXPECT_EQ (info.busType, Vst::kMain);
        EXPECT_EQ (info.flags, (uint32) Vst::BusInfo::kDefaultActive);
        EXPECT_EQ (plugin->getBusArrangement (c.direction), stereo);

        // Index 1 is one past the single audio bus and there are no event buses, so both lookups
        // must fail.
        EXPECT_NE (component().getBusInfo (Vst::kAudio, c.direction, 1, info), kResultOk);
        EXPECT_NE (component().getBusInfo (Vst::kEvent, c.direction, 0, info), kResultOk);
    }
}

TEST_F (HostBuses, NegotiatesEqualMonoOrStereoArrangements)
{
    struct Case
    {
        const char* name;
        Vst::SpeakerArrangement in, out;
    };

    const Case cases[] {
        { "mono/mono", mono, mono },         { "stereo/stereo", stereo, stereo }, { "mono/stereo", mono, stereo },
        { "stereo/mono", stereo, mono },     { "5.1/5.1", surround, surround },   { "empty/stereo", none, stereo },
        { "empty/empty", none, none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance starts from the default stereo layout, whatever the previous case asked
        // for.
        host::PluginInstance fresh (module(), context);
        ASSERT_TRUE (fresh.isValid());

        const auto accepted = acceptedByThePedal (c.in, c.out);
        // The bool from setBusArrangements must match the rule: true only for mono/mono and
        // stereo/stereo.
        EXPECT_EQ (fresh.setBusArrangements (c.in, c.out), accepted);

        // Whatever the answer, the framework settles on an arrangement the pedal takes.
        const auto in = fresh.getBusArrangement (Vst::kInput), out = fresh.getBusArrangement (Vst::kOutput);
        EXPECT_TRUE (acceptedByThePedal (in, out)) << std::hex << in << " " << out;
        // Only an accepted request must show up as asked; a refused one need only leave some pair
        // the pedal takes.
        if (accepted)
            EXPECT_EQ (out, c.out);

        Vst::BusInfo info {};
        fresh.getComponent()->getBusInfo (Vst::kAudio, Vst::kOutput, 0, info);
        // The bus info must follow the settled output arrangement, e.g. 1 channel for mono and 2
        // for stereo.
        EXPECT_EQ (info.channelCount, Vst::SpeakerArr::getChannelCount (out));
    }
}

TEST_F (HostBuses, ArrangementsAreFixedWhileActive)
{
    // start activates the instance, so the mono request is refused and the input keeps its default
    // stereo.
    ASSERT_TRUE (plugin->start (48000.0, 256));
    EXPECT_FALSE (plugin->setBusArrangements (mono, mono));
    EXPECT_EQ (plugin->getBusArrangement (Vst::kInput), stereo);

    // Once stopped, the same mono request goes through, so the refusal above came from being
    // active.
    plugin->stop();
    EXPECT_TRUE (plugin->setBusArrangements (mono, mono));
    EXPECT_EQ (plugin->getBusArrangement (Vst::kOutput), mono);
}

TEST_F (HostBuses, ProcessesThirtyTwoBitSamplesOnly)
{
    EXPECT_EQ (processor().canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_EQ (processor().canProcessSampleSize (Vst::kSample64), kResultFalse);

    // A 64-bit set-up is refused both directly and through start. The 32-bit start that follows
    // shows that only the sample size caused the refusal.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample64, 512, 48000.0 };
    EXPECT_NE (processor().setupProcessing (setup), kResultOk);
    EXPECT_FALSE (plugin->start (48000.0, 512, Vst::kSample64));
    EXPECT_TRUE (plugin->start (48000.0, 512, Vst::kSample32));
}

TEST_F (HostBuses, NoLatencyAndATailOfOneFifthSecond)
{
    EXPECT_EQ (processor().getLatencySamples(), 0u);
    // Before any set-up the tail is 8820 samples, a fifth of a second at 44100 Hz.
    EXPECT_EQ (processor().getTailSamples(), 8820u);

    struct Case { double rate; uint32 tail; };
    // Each tail is rate / 5: 48000 / 5 = 9600, 88200 / 5 = 17640. The list ends on 44100, so the
    // refused set-up below must still give 8820 and not the 19200 its 96000 Hz would give.
    for (const auto& c : { Case { 48000.0, 9600 }, Case { 88200.0, 17640 }, Case { 96000.0, 19200 }, Case { 44100.0, 8820 } })
    {
        SCOPED_TRACE (c.rate);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, c.rate };
        ASSERT_EQ (processor().setupProcessing (setup), kResultOk);
        EXPECT_EQ (processor().getTailSamples(), c.tail);
        EXPECT_EQ (processor().getLatencySamples(), 0u);
    }

    // A refused set-up leaves the rate of the last accepted one.
    Vst::ProcessSetup refused { Vst::kRealtime, Vst::kSample64, 512, 96000.0 };
    // The answer is not checked here; only its effect on the tail is.
    processor().setupProcessing (refused);
    EXPECT_EQ (processor().getTailSamples(), 8820u);
}

TEST_F (HostBuses, AsksForEveryProcessContextField)
{
    auto requirements = query<Vst::IProcessContextRequirements> (component());
    ASSERT_TRUE (requirements);
    // 2047 has the eleven low bits set.
    EXPECT_EQ (requirements->getProcessContextRequirements(), 2047u);
}
