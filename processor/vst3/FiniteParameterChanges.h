#pragma once

#include "GuardObject.h"
#include "HostParameterDefaults.h"

namespace vst3guard
{
// The host's parameter changes for one processing call, as the framework
// reads them, with each point of a known parameter made takeable (a NaN
// becomes the default). Lives in the component and is reused for every call,
// so the audio thread allocates nothing.
class FiniteParameterChanges final : public Vst::IParameterChanges
{
public:
    FiniteParameterChanges();

    // The view over this call's changes; valid until the next call.
    Vst::IParameterChanges* over (Vst::IParameterChanges& hostChanges) noexcept;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return host->getParameterCount(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override;

private:
    class Queue final : public Vst::IParamValueQueue
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID PLUGIN_API getParameterId() override { return host->getParameterId(); }
        int32 PLUGIN_API getPointCount() override         { return host->getPointCount(); }
        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override;

        HostParameterDefault parameter {};
        Vst::IParamValueQueue* host = nullptr;
    };

    Vst::IParameterChanges* host = nullptr;
    std::array<Queue, numHostParameters> queues; // one for each parameter the host knows
};
} // namespace vst3guard
