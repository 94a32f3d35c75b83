#include "GuardedComponent.h"
#include "HostStateStream.h"

#include "SampleRates.h"
#include "StateDocument.h"

#include <cmath>
#include <cstring>

namespace vst3guard
{
GuardedComponent::GuardedComponent (FUnknown* framework)
    : component (framework),
      processor (framework),
      contextRequirements (framework)
{
    unitInfo = framework;
    connection = framework;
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

    // The framework's private links between its component and controller.
    return component->queryInterface (iid, obj);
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

tresult PLUGIN_API GuardedComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numInputs,
                                                         Vst::SpeakerArrangement* outputs, int32 numOutputs)
{
    if (numInputs < 0 || numOutputs < 0 || (numInputs > 0 && inputs == nullptr)
        || (numOutputs > 0 && outputs == nullptr))
        return kInvalidArgument;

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

    const auto result = processor->setupProcessing (setup);

    if (result == kResultOk)
        maxSamplesPerBlock = setup.maxSamplesPerBlock;

    return result;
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
    if (! fitsTheSetUp (data))
        return kInvalidArgument;

    auto guarded = data;

    if (data.inputParameterChanges != nullptr)
        guarded.inputParameterChanges = finiteChanges.over (*data.inputParameterChanges);

    return processor->process (guarded);
}
} // namespace vst3guard
