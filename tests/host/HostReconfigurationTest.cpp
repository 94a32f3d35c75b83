#include "HostFixture.h"
#include "TestSignal.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace hostTest;
using ::testing::AnyOf;

namespace
{
constexpr int blockSize = 512;

// The audio thread of a host that does not wait for it: blocks of plucked
// strings, each with a change of Fuzz, into outputs filled with NaN so that
// a sample the module leaves unwritten shows. Now and then it also says it
// is processing, as hosts may from this thread; that call must not wait
// behind the other thread's changes, and may be refused.
class CarelessAudioThread
{
public:
    explicit CarelessAudioThread (Vst::IAudioProcessor& processorIn)
        : processor (processorIn), input (host::pluckedStrings (48000, 1.0))
    {
        thread = std::thread ([this] { run(); });
    }

    ~CarelessAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int processed = 0, silenced = 0, unwritten = 0, failed = 0;
    bool silenceOnlyAsSilence = true;

private:
    void run()
    {
        std::vector<std::vector<float>> output (2, std::vector<float> (blockSize));
        const auto numBlocks = (int) input[0].size() / blockSize;

        for (int block = 0; running; block = (block + 1) % numBlocks)
        {
            for (auto& channel : output)
                std::fill (channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());

            float* in[] = { input[0].data() + block * blockSize, input[1].data() + block * blockSize };
            float* out[] = { output[0].data(), output[1].data() };

            Vst::AudioBusBuffers inputBus {}, outputBus {};
            inputBus.numChannels = outputBus.numChannels = 2;
            inputBus.channelBuffers32 = in;
            outputBus.channelBuffers32 = out;

            host::ParameterChanges changes, outputChanges;
            changes.set (fuzzId, (block % 10) / 10.0);

            Vst::ProcessData data {};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = blockSize;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
            data.inputParameterChanges = &changes;
            data.outputParameterChanges = &outputChanges;

            if (processor.process (data) != kResultOk)
                ++failed;

            if (block % 16 == 0)
            {
                const auto result = processor.setProcessing (true);
                failed += result == kResultOk || result == kResultFalse ? 0 : 1;
            }

            bool allWritten = true, allZero = true;
            for (const auto& channel : output)
                for (auto sample : channel)
                {
                    allWritten = allWritten && std::isfinite (sample);
                    allZero = allZero && sample == 0.0f;
                }

            unwritten += allWritten ? 0 : 1;

            if (outputBus.silenceFlags != 0)
            {
                ++silenced;
                silenceOnlyAsSilence = silenceOnlyAsSilence && outputBus.silenceFlags == 3 && allZero;
            }
            else
            {
                ++processed;
            }
        }
    }

    Vst::IAudioProcessor& processor;
    std::vector<std::vector<float>> input;
    std::atomic<bool> running { true };
    std::thread thread;
};

class HostReconfiguration : public PluginTest
{
};
} // namespace

// Some hosts take the module down and up again at another rate while their
// audio thread is still inside a block. That used to crash in the framework's
// buffer remapping within a second; a block that meets such a change is now
// given silence, and the change waits for a block in flight.
TEST_F (HostReconfiguration, WhileTheAudioThreadProcessesNeverCrashes)
{
    ASSERT_TRUE (plugin->start (48000.0, blockSize));

    CarelessAudioThread audio (processor());

    const double rates[] = { 44100.0, 96000.0, 48000.0 };
    const int32 maxBlocks[] = { blockSize, 4 * blockSize };
    int reconfigurations = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (2500);

    while (std::chrono::steady_clock::now() < until)
    {
        const auto turn = reconfigurations++;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlocks[turn % 2], rates[turn % 3] };
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

        // setProcessing gives way to the audio thread's own.
        EXPECT_THAT (processor().setProcessing (false), AnyOf (kResultOk, kResultFalse));
        EXPECT_EQ (component().setActive (false), kResultOk);
        EXPECT_EQ (processor().setupProcessing (setup), kResultOk);
        EXPECT_EQ (processor().setBusArrangements (&stereo, 1, &stereo, 1), kResultTrue);
        EXPECT_EQ (component().activateBus (Vst::kAudio, Vst::kInput, 0, turn % 2 == 0), kResultTrue);
        EXPECT_EQ (component().setActive (true), kResultOk);
        EXPECT_THAT (processor().setProcessing (true), AnyOf (kResultOk, kResultFalse));

        if (HasFailure())
            break;
    }

    audio.stop();

    EXPECT_EQ (audio.unwritten, 0);
    EXPECT_EQ (audio.failed, 0);
    EXPECT_TRUE (audio.silenceOnlyAsSilence);
    EXPECT_GT (audio.processed, 0);
    EXPECT_GT (audio.silenced, 0);
    EXPECT_GT (reconfigurations, 0);
    RecordProperty ("reconfigurations", reconfigurations);
    RecordProperty ("blocksProcessed", audio.processed);
    RecordProperty ("blocksGivenSilence", audio.silenced);
}
