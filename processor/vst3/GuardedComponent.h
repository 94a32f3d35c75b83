#pragma once

#include "CheckedConnectionPoint.h"
#include "FiniteParameterChanges.h"
#include "ReconfigurationGate.h"
#include "UnitInfoForwarder.h"

namespace vst3guard
{
// The audio component as the host sees it: every call goes to the
// framework's component, after the checks that keep a misbehaving host or a
// damaged project from crashing it. A well-behaved host sees no difference.
class GuardedComponent final : public GuardObject<Vst::IComponent, Vst::IAudioProcessor, UnitInfoForwarder,
                                                  CheckedConnectionPoint, Vst::IProcessContextRequirements>
{
public:
    // Takes a reference to the framework's component.
    explicit GuardedComponent (FUnknown* framework);

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

    tresult PLUGIN_API initialize (FUnknown* context) override { return component->initialize (context); }
    tresult PLUGIN_API terminate() override                    { return component->terminate(); }

    tresult PLUGIN_API getControllerClassId (TUID classId) override;
    tresult PLUGIN_API setIoMode (Vst::IoMode mode) override { return component->setIoMode (mode); }

    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection direction) override
    {
        return component->getBusCount (type, direction);
    }

    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                   Vst::BusInfo& bus) override
    {
        return component->getBusInfo (type, direction, index, bus);
    }

    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override
    {
        return component->getRoutingInfo (in, out);
    }

    tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                    TBool state) override;

    tresult PLUGIN_API setActive (TBool state) override;
    tresult PLUGIN_API setState (IBStream* state) override;
    tresult PLUGIN_API getState (IBStream* state) override   { return component->getState (state); }

    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numInputs,
                                           Vst::SpeakerArrangement* outputs, int32 numOutputs) override;

    tresult PLUGIN_API getBusArrangement (Vst::BusDirection direction, int32 index,
                                          Vst::SpeakerArrangement& arrangement) override
    {
        return processor->getBusArrangement (direction, index, arrangement);
    }

    tresult PLUGIN_API canProcessSampleSize (int32 size) override { return processor->canProcessSampleSize (size); }
    uint32 PLUGIN_API getLatencySamples() override                { return processor->getLatencySamples(); }
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing (TBool state) override;
    tresult PLUGIN_API process (Vst::ProcessData& data) override;
    uint32 PLUGIN_API getTailSamples() override                   { return processor->getTailSamples(); }

    uint32 PLUGIN_API getProcessContextRequirements() override
    {
        return contextRequirements->getProcessContextRequirements();
    }

    // The largest block a set-up may announce: the framework sizes its
    // buffers for it up front.
    static constexpr int32 largestBlockSize = 1 << 20;

private:
    bool fitsTheSetUp (const Vst::ProcessData&) const noexcept;

    FUnknownPtr<Vst::IComponent> component;
    FUnknownPtr<Vst::IAudioProcessor> processor;
    FUnknownPtr<Vst::IProcessContextRequirements> contextRequirements;

    // The framework prepares for 1024 samples until a set-up says otherwise.
    std::atomic<int32> maxSamplesPerBlock { 1024 };
    FiniteParameterChanges finiteChanges;

    // Set-up changes and blocks never meet inside the framework.
    ReconfigurationGate gate;
};
} // namespace vst3guard
