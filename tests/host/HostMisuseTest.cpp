/*
 * Hands the module's factory, component, processor and controller calls that break VST3's rules.
 * These include null pointers, indices outside lists, sample counts past the set-up, unusable
 * rates and layouts that cannot be held. Each must come back with an error code and leave state as
 * it was. Where a call must not write, its output is pre-filled with a marker or garbage and
 * checked afterwards. Where a set-up must not change, the tail length or a bit-exact render
 * against a reference instance shows that the previous rate still holds. PluginMisuse adds a
 * marker-filled stereo block and a helper that wires it into one bus each way.
 */
#include "HostFixture.h"
#include "TestSignal.h"

#include <climits>
#include <limits>
#include <cstring>

using namespace hostTest;

// What a careless or hostile host can hand the module outside the rules of
// VST3. Each call must come back with an answer and change nothing; before
// the module's boundary checked them, every one of these crashed or wrote
// outside a buffer.

TEST (FactoryMisuse, NullArgumentsOfCreateInstanceAreRefused)
{
    // Class 0 is the component, and its id supplies a valid class id for every bad interface-id
    // case below.
    auto factory = module().factory();
    PClassInfo component {};
    ASSERT_EQ (factory->getClassInfo (0, &component), kResultOk);

    // The out pointer starts non-null so the test can see that a refused call sets it back to null
    // rather than leaving it.
    void* object = reinterpret_cast<void*> (0x1);
    EXPECT_EQ (factory->createInstance (component.cid, nullptr, &object), kInvalidArgument);
    EXPECT_EQ (object, nullptr);

    object = reinterpret_cast<void*> (0x1);
    EXPECT_EQ (factory->createInstance (nullptr, Vst::IComponent::iid, &object), kInvalidArgument);
    EXPECT_EQ (object, nullptr);

    // A null out pointer has nowhere to write, so only the result code is checked.
    EXPECT_EQ (factory->createInstance (component.cid, Vst::IComponent::iid, nullptr), kInvalidArgument);

    // An all-zero interface id is no id at all, as the framework has always answered.
    const TUID noId {};
    object = reinterpret_cast<void*> (0x1);
    EXPECT_EQ (factory->createInstance (component.cid, noId, &object), kInvalidArgument);
    EXPECT_EQ (object, nullptr);
}

TEST (FactoryMisuse, ClassIndicesOutsideTheListAreRefused)
{
    auto factory = module().factory();
    auto factory3 = factory.as<IPluginFactory3>();
    ASSERT_TRUE (factory3);
    // With exactly two classes, 2 is the first index past the end; -1, INT_MAX and INT_MIN cover
    // the extremes.
    ASSERT_EQ (factory->countClasses(), 2);

    for (auto index : { 2, 3, -1, INT_MAX, INT_MIN })
    {
        SCOPED_TRACE (index);

        PClassInfo info;
        // The 0xAB fill makes every field non-zero, so a cardinality of 0 proves the refusal
        // cleared the struct.
        std::memset (&info, 0xAB, sizeof (info));
        EXPECT_EQ (factory->getClassInfo (index, &info), kInvalidArgument);
        EXPECT_EQ (info.cardinality, 0) << "the answer is cleared, not left as garbage";

        PClassInfo2 info2;
        EXPECT_EQ (factory3->getClassInfo2 (index, &info2), kInvalidArgument);

        PClassInfoW infoW;
        EXPECT_EQ (factory3->getClassInfoUnicode (index, &infoW), kInvalidArgument);
    }

    // A valid index with a null struct must still be refused.
    EXPECT_EQ (factory->getClassInfo (0, nullptr), kInvalidArgument);
    EXPECT_EQ (factory3->getClassInfoUnicode (1, nullptr), kInvalidArgument);
}

class PluginMisuse : public PluginTest
{
protected:
    // A block of the plucked strings, rendered into outputs that start as a
    // marker, so that a call which must not write can be checked.
    struct Block
    {
        // The input is asked for a little more than numSamples worth of seconds at 48 kHz, and
        // each channel is then resized to exactly numSamples.
        explicit Block (int numSamples)
            : input (host::pluckedStrings (48000, numSamples / 48000.0 + 0.01)),
              output (2, std::vector<float> ((size_t) numSamples, marker))
        {
            for (auto& channel : input)
                channel.resize ((size_t) numSamples);
        }

        // Every output sample starts as this value, so outputUntouched tells whether process wrote
        // anything.
        static constexpr float marker = 12345.0f;
        std::vector<std::vector<float>> input, output;
        // These pointer arrays are taken from the vectors in their initialisers, so they must stay
        // declared after input and output.
        const float* in[2] { input[0].data(), input[1].data() };
        float* out[2] { output[0].data(), output[1].data() };

        bool outputUntouched() const
        {
            for (const auto& channel : output)
                for (auto sample : channel)
                    if (sample != marker)
                        return false;
            return true;
        }
    };

    // Wires the block into one stereo input bus and one stereo output bus of 32-bit samples. The
    // const_cast is needed because channelBuffers32 is a non-const float**. in and out must
    // outlive the returned data, which points at them.
    Vst::ProcessData dataFor (Block& block, int32 numSamples, Vst::AudioBusBuffers& in, Vst::AudioBusBuffers& out)
    {
        in.numChannels = 2;
        in.channelBuffers32 = const_cast<float**> (block.in);
        out.numChannels = 2;
        out.channelBuffers32 = block.out;

        Vst::ProcessData data {};
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        return data;
    }
};

TEST_F (PluginMisuse, ProcessCallsOutsideTheSetUpWriteNothing)
{
    // start announced 256 samples per block, so 257 is the smallest count past the set-up.
    ASSERT_TRUE (plugin->start (48000.0, 256));

    struct Case
    {
        const char* name;
        void (*spoil) (Vst::ProcessData&);
    };

    // Each case spoils one field of an otherwise valid call. Captureless lambdas convert to the
    // plain function pointer in Case.
    const Case cases[] {
        { "more samples than announced", [] (Vst::ProcessData& d) { d.numSamples = 257; } },
        { "far more samples than announced", [] (Vst::ProcessData& d) { d.numSamples = 1 << 20; } },
        { "negative sample count", [] (Vst::ProcessData& d) { d.numSamples = -1; } },
        { "inputs counted but missing", [] (Vst::ProcessData& d) { d.inputs = nullptr; } },
        { "outputs counted but missing", [] (Vst::ProcessData& d) { d.outputs = nullptr; } },
        { "negative bus count", [] (Vst::ProcessData& d) { d.numOutputs = -1; } },
        { "negative channel count", [] (Vst::ProcessData& d) { d.outputs[0].numChannels = -2; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new block per case keeps every output at the marker until this case's call.
        Block block (256);
        Vst::AudioBusBuffers in, out;
        auto data = dataFor (block, 256, in, out);
        c.spoil (data);

        EXPECT_EQ (processor().process (data), kInvalidArgument);
        EXPECT_TRUE (block.outputUntouched());
    }

    // The announced size itself is processed as ever.
    Block block (256);
    Vst::AudioBusBuffers in, out;
    auto data = dataFor (block, 256, in, out);
    // The same wiring with nothing spoiled must process and write, which shows the refusals above
    // came from the spoiled fields.
    EXPECT_EQ (processor().process (data), kResultOk);
    EXPECT_FALSE (block.outputUntouched());
}

TEST_F (PluginMisuse, UnusableSetUpsAreRefusedAndThePreviousOneStays)
{
    // Starting and stopping leaves a 48 kHz, 256-sample set-up in force, which the cases must not
    // disturb.
    ASSERT_TRUE (plugin->start (48000.0, 256));
    plugin->stop();

    struct Case
    {
        const char* name;
        double sampleRate;
        int32 maxSamples;
        tresult expected;
    };

    // Sizes that cannot hold a block are kInvalidArgument; sizes too large to prepare for are
    // kResultFalse. (1 << 20) + 1 is 1048577, one past 2^20.
    const Case cases[] {
        { "no samples per block", 48000.0, 0, kInvalidArgument },
        { "negative block size", 48000.0, -512, kInvalidArgument },
        { "a block too large to prepare for", 48000.0, (1 << 20) + 1, kResultFalse },
        { "a block of 2^31 - 1 samples", 48000.0, INT_MAX, kResultFalse },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, c.maxSamples, c.sampleRate };
        EXPECT_EQ (processor().setupProcessing (setup), c.expected);
        // 9600 is a fifth of a second at 48000 Hz, so the refused set-up did not replace the rate.
        EXPECT_EQ (processor().getTailSamples(), 9600u) << "still set up for 48 kHz";
    }

    // A host that activates regardless runs on the set-up it had: 256 samples fit, 257 do not.
    ASSERT_EQ (component().setActive (true), kResultOk);
    Block block (257);
    Vst::AudioBusBuffers in, out;
    auto data = dataFor (block, 257, in, out);
    EXPECT_EQ (processor().process (data), kInvalidArgument);
    data.numSamples = 256;
    EXPECT_EQ (processor().process (data), kResultOk);
    component().setActive (false);
}

TEST_F (PluginMisuse, BusArrangementsTheComponentCannotHoldAreRefused)
{
    Vst::SpeakerArrangement three[] { Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo };
    // The processor has one bus each way, so two inputs or three outputs are refused with
    // kResultFalse. Null arrays and a negative count are kInvalidArgument.
    EXPECT_EQ (processor().setBusArrangements (three, 2, three, 1), kResultFalse);
    EXPECT_EQ (processor().setBusArrangements (three, 1, three, 3), kResultFalse);
    EXPECT_EQ (processor().setBusArrangements (nullptr, 1, three, 1), kInvalidArgument);
    EXPECT_EQ (processor().setBusArrangements (three, 1, nullptr, 1), kInvalidArgument);
    EXPECT_EQ (processor().setBusArrangements (three, -1, three, 1), kInvalidArgument);

    // None of the refusals changed the layout, and a valid mono request still goes through
    // afterwards.
    EXPECT_EQ (plugin->getBusArrangement (Vst::kInput), Vst::SpeakerArr::kStereo);
    EXPECT_EQ (plugin->getBusArrangement (Vst::kOutput), Vst::SpeakerArr::kStereo);
    EXPECT_TRUE (plugin->setBusArrangements (Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono));
}

TEST_F (PluginMisuse, QuestionsWithMissingOrImpossibleArgumentsAreRefused)
{
    EXPECT_EQ (component().getControllerClassId (nullptr), kInvalidArgument);

    Vst::ParameterInfo info {};
    // The controller lists six parameters, so 6 is one past the end; -1 and INT_MAX cover the
    // extremes.
    EXPECT_EQ (controller().getParameterInfo (6, info), kResultFalse);
    EXPECT_EQ (controller().getParameterInfo (-1, info), kResultFalse);
    EXPECT_EQ (controller().getParameterInfo (INT_MAX, info), kResultFalse);

    Vst::ParamValue value = 0.0;
    EXPECT_EQ (controller().getParamStringByValue (fuzzId, 0.5, nullptr), kInvalidArgument);
    EXPECT_EQ (controller().getParamValueByString (fuzzId, nullptr, value), kInvalidArgument);

    // Both halves expose IUnitInfo, and each must refuse a null output buffer for the program
    // name, pitch name and program data.
    for (auto* object : { static_cast<FUnknown*> (&component()), static_cast<FUnknown*> (&controller()) })
    {
        auto units = query<Vst::IUnitInfo> (*object);
        ASSERT_TRUE (units);
        EXPECT_EQ (units->getProgramName (0x70727374, 0, nullptr), kInvalidArgument);
        EXPECT_EQ (units->getProgramPitchName (0x70727374, 0, 60, nullptr), kInvalidArgument);
        EXPECT_EQ (units->setUnitProgramData (0x70727374, 0, nullptr), kInvalidArgument);
    }

    void* result = nullptr;
    EXPECT_EQ (component().queryInterface (nullptr, &result), kInvalidArgument);
    EXPECT_EQ (controller().queryInterface (Vst::IEditController::iid, nullptr), kInvalidArgument);
}

// The checks sit in front of the framework's objects: whichever interface a
// host holds, asking it for another leads back to the same object, so no
// route reaches the framework's objects unchecked.
TEST_F (PluginMisuse, EveryInterfaceLeadsBackToTheSameObject)
{
    // A fatal ASSERT inside this lambda ends only the lambda; the remaining checks of the test
    // still run.
    const auto expectOneObject = [] (FUnknown& object, FUnknown* expectedMain, const TUID mainIid,
                                     std::initializer_list<const TUID*> others)
    {
        auto identity = query<FUnknown> (object);
        ASSERT_TRUE (identity);

        // For each other interface, asking it for FUnknown must give the same identity, and asking
        // it for the main interface must give the very pointer the host holds.
        for (const auto* iid : others)
        {
            void* interface = nullptr;
            ASSERT_EQ (object.queryInterface (*iid, &interface), kResultOk);
            Ptr<FUnknown> other (static_cast<FUnknown*> (interface));

            EXPECT_EQ (query<FUnknown> (*other).get(), identity.get());

            void* main = nullptr;
            ASSERT_EQ (other->queryInterface (mainIid, &main), kResultOk);
            Ptr<FUnknown> mainAgain (static_cast<FUnknown*> (main));
            EXPECT_EQ (mainAgain.get(), expectedMain);
        }
    };

    // The component's interfaces are checked against the IComponent pointer the fixture holds.
    expectOneObject (component(), &component(), Vst::IComponent::iid,
                     { &Vst::IAudioProcessor::iid.toTUID(), &Vst::IUnitInfo::iid.toTUID(),
                       &Vst::IConnectionPoint::iid.toTUID(), &Vst::IProcessContextRequirements::iid.toTUID() });

    // The controller's interfaces are checked against the IEditController pointer the fixture
    // holds.
    expectOneObject (controller(), &controller(), Vst::IEditController::iid,
                     { &Vst::IEditController2::iid.toTUID(), &Vst::IUnitInfo::iid.toTUID(),
                       &Vst::IConnectionPoint::iid.toTUID(), &Vst::IMidiMapping::iid.toTUID(),
                       &Vst::ChannelContext::IInfoListener::iid.toTUID() });
}

// A rate the chain cannot serve would leave it producing NaN or runaway
// output; the set-up is refused and the previous rate stays in force, even
// for a host that activates and processes regardless.
TEST_F (PluginMisuse, ImpossibleRatesKeepThePreviousSetUp)
{
    const auto input = host::pluckedStrings (48000, 0.25);

    host::HostContext referenceContext;
    host::PluginInstance reference (module(), referenceContext);
    ASSERT_TRUE (reference.start (48000.0, 256));
    // A reference instance rendered at 48 kHz gives the exact output each case must reproduce.
    const auto expected = reference.render (input, 256);

    struct Case
    {
        const char* name;
        double sampleRate;
        tresult answer;
    };

    // Values that are no rate at all are kInvalidArgument; finite positive rates the chain cannot
    // serve are kResultFalse.
    const Case cases[] {
        { "zero", 0.0, kInvalidArgument },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), kInvalidArgument },
        { "infinity", std::numeric_limits<double>::infinity(), kInvalidArgument },
        { "negative", -48000.0, kInvalidArgument },
        { "1 Hz", 1.0, kResultFalse },
        { "below the crossover's reach", 600.0, kResultFalse },
        { "far above any audio rate", 1.0e9, kResultFalse },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host::HostContext context;
        host::PluginInstance instance (module(), context);
        // Each case starts from a fresh instance stopped after a 48 kHz set-up, so the previous
        // rate is known.
        ASSERT_TRUE (instance.start (48000.0, 256));
        instance.stop();

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 256, c.sampleRate };
        EXPECT_EQ (instance.getProcessor()->setupProcessing (setup), c.answer);
        EXPECT_EQ (instance.getProcessor()->getTailSamples(), 9600u);

        // Activating and processing without a new set-up must run at 48 kHz. The exact vector
        // comparison allows no difference in any sample.
        ASSERT_EQ (instance.getComponent()->setActive (true), kResultOk);
        instance.getProcessor()->setProcessing (true);
        EXPECT_EQ (instance.render (input, 256), expected) << "processed as at 48 kHz";
    }
}
