#pragma once

#include "Vst3.h"

#include <deque>
#include <utility>
#include <vector>

namespace host
{
// The parameter points the host sends with one processing call.
class ParamValueQueue final : public Vst::IParamValueQueue, private HostOwned<ParamValueQueue>
{
public:
    explicit ParamValueQueue (Vst::ParamID idIn) : id (idIn) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override;

private:
    friend struct HostOwned<ParamValueQueue>;
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParameterChanges final : public Vst::IParameterChanges, private HostOwned<ParameterChanges>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override;

    // Convenience for the host: one point for a parameter at a sample offset.
    void set (Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset = 0);
    void clear() { queues.clear(); }

private:
    friend struct HostOwned<ParameterChanges>;
    std::deque<ParamValueQueue> queues; // deque: queue addresses stay valid as it grows
};
} // namespace host
