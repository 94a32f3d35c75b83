#include "GuardedComponent.h"
#include "HostStateStream.h"

#include "SampleRates.h"
#include "StateDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vst3guard
{
namespace
{
using Gate = ReconfigurationGate;

// What a block that meets the set-up changing gives the host: silence, and
// says so. The samples are written at the one size the module's set-ups
// take, as the framework itself would have written them.
tresult outputSilence (Vst::ProcessData& data) noexcept
{
    for (int32 i = 0; i < data.numOutputs; ++i)
    {
        auto& bus = data.outputs[i];

        if (bus.channelBuffers32 != nullptr)
            for (int32 channel = 0; channel < bus.numChannels; ++channel)
                if (auto* samples = bus.channelBuffers32[channel])
                    std::fill_n (samples, data.numSamples, 0.0f);

        bus.silenceFlags = bus.numChannels >= 64 ? ~uint64 {} : (uint64 { 1 } << bus.numChannels) - 1;
    }

    return kResultOk;
}
} // namespace

GuardedComponent::GuardedComponent (FUnknown* framework)
    : component (framework),
      processor (framework),
      contextRequirements (framework)
{
    unitInfo = framework;
    joinLinks (LinkRegistry::Half::component, framework);
}

tresult PLUGIN_API GuardedComponent::queryInterface (const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;

    if (sameId (iid, FUnknown::iid) || sameId (iid, IPluginBase::iid) || sameId (iid, Vst::IComponent::iid))
        return give (static_cast<Vst::IComponent*> (this), obj);

    if (sameId (iid, Vst::IAudioProcessor::iid) && processor)
        return give (static_cast<Vst::IAudioProcessor*> (this), obj);

    if (sameId (iid, Vst::IUnitInfo::iid) && unitInfo)
        return give (static_cast<Vst::IUnitInfo*> (this), obj);

    if (sameId (iid, Vst::IConnectionPoint::iid) && connection)
        return give (static_cast<Vst::IConnectionPoint*> (this), obj);

    if (sameId (iid, Vst::IProcessContextRequirements::iid) && contextRequirements)
        return give (static_cast<Vst::IProcessContextRequirements*> (this), obj);

    // Nothing else: the framework's other interfaces, its private links to
    // the controller among them, would lead a host past the checks.
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API GuardedComponent::getControllerClassId (TUID classId)
{
    return classId != nullptr ? component->getControllerClassId (classId) : kInvalidArgument;
}

tresult PLUGIN_API GuardedComponent::setState (IBStream* state)
{
    if (state == nullptr)
        return component->setState (state);

    auto bytes = readWholeStream (*state);

    if (! bytes || ! makeStateReadable (*bytes))
        return kResultFalse;

    // The client takes Bypass from the trailer before the processor sees the
    // document, and answers success whether the processor took it or not. A
    // document the processor would refuse refuses the whole stream here.
    const auto size = documentSize (*bytes);

    if (size > 0 && ! stateDocument::isRestorable (bytes->data(), (int) size))
        return kResultFalse;

    StateStream readable (*bytes);
    return component->setState (&readable);
}

tresult PLUGIN_API GuardedComponent::activateBus (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                                  TBool state)
{
    // The framework remaps its buffers for the buses the host turns on.
    const Gate::Change change (gate, Gate::OtherChanges::waitForThem);
    return change.isUnderWay() ? component->activateBus (type, direction, index, state) : kResultFalse;
}

tresult PLUGIN_API GuardedComponent::setActive (TBool state)
{
    const Gate::Change change (gate, Gate::OtherChanges::waitForThem);
    return change.isUnderWay() ? component->setActive (state) : kResultFalse;
}

tresult PLUGIN_API GuardedComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numInputs,
                                                         Vst::SpeakerArrangement* outputs, int32 numOutputs)
{
    if (numInputs < 0 || numOutputs < 0 || (numInputs > 0 && inputs == nullptr)
        || (numOutputs > 0 && outputs == nullptr))
        return kInvalidArgument;

    const Gate::Change change (gate, Gate::OtherChanges::waitForThem);

    if (! change.isUnderWay())
        return kResultFalse;

    // The framework answers a request for more buses than there are with
    // success, though it takes none of it.
    if (numInputs > component->getBusCount (Vst::kAudio, Vst::kInput)
        || numOutputs > component->getBusCount (Vst::kAudio, Vst::kOutput))
        return kResultFalse;

    return processor->setBusArrangements (inputs, numInputs, outputs, numOutputs);
}

tresult PLUGIN_API GuardedComponent::setupProcessing (Vst::ProcessSetup& setup)
{
    if (setup.maxSamplesPerBlock <= 0 || ! std::isfinite (setup.sampleRate) || setup.sampleRate <= 0.0)
        return kInvalidArgument;

    // A set-up the chain cannot serve leaves the previous one in force.
    if (setup.maxSamplesPerBlock > largestBlockSize || ! isServedSampleRate (setup.sampleRate))
        return kResultFalse;

    const Gate::Change change (gate, Gate::OtherChanges::waitForThem);

    if (! change.isUnderWay())
        return kResultFalse;

    const auto result = processor->setupProcessing (setup);

    if (result == kResultOk)
        maxSamplesPerBlock = setup.maxSamplesPerBlock;

    return result;
}

tresult PLUGIN_API GuardedComponent::setProcessing (TBool state)
{
    // A host may call this on its audio thread, which must not wait behind
    // another thread's change: met with one, the call is refused and changes
    // nothing.
    const Gate::Change change (gate, Gate::OtherChanges::giveWay);
    return change.isUnderWay() ? processor->setProcessing (state) : kResultFalse;
}

bool GuardedComponent::fitsTheSetUp (const Vst::ProcessData& data) const noexcept
{
    if (data.numSamples < 0 || data.numSamples > maxSamplesPerBlock.load()
        || data.numInputs < 0 || data.numOutputs < 0
        || (data.numInputs > 0 && data.inputs == nullptr) || (data.numOutputs > 0 && data.outputs == nullptr))
        return false;

    for (int32 i = 0; i < data.numInputs; ++i)
        if (data.inputs[i].numChannels < 0)
            return false;

    for (int32 i = 0; i < data.numOutputs; ++i)
        if (data.outputs[i].numChannels < 0)
            return false;

    return true;
}

tresult PLUGIN_API GuardedComponent::process (Vst::ProcessData& data)
{
    // Checked inside the gate: a change may be moving the largest block.
    const Gate::Block block (gate);

    if (! fitsTheSetUp (data))
        return kInvalidArgument;

    if (! block.mayGoThrough())
        return outputSilence (data);

    auto guarded = data;

    if (data.inputParameterChanges != nullptr)
        guarded.inputParameterChanges = finiteChanges.over (*data.inputParameterChanges);

    return processor->process (guarded);
}
} // namespace vst3guard
