/*
 * Puts a view over a host's parameter changes for one processing call, so over() must set the
 * host's list before any other call. A queue for a parameter listed in hostParameterDefaults is
 * answered by a Queue of this object's own, which forwards to the host's queue and passes each
 * point's value through takeableValue with that parameter's default value. Other queues, and every
 * add call, go to the host unchanged.
 */
#include "FiniteParameterChanges.h"

namespace vst3guard
{
FiniteParameterChanges::FiniteParameterChanges()
{
    const auto& defaults = hostParameterDefaults();

    // Each queue takes the default at its own index, so hostParameterDefaults needs at least as
    // many entries as there are queues.
    for (size_t i = 0; i < queues.size(); ++i)
        queues[i].parameter = defaults[i];
}

Vst::IParameterChanges* FiniteParameterChanges::over (Vst::IParameterChanges& hostChanges) noexcept
{
    host = &hostChanges;
    return this;
}

tresult PLUGIN_API FiniteParameterChanges::queryInterface (const TUID iid, void** obj)
{
    if (sameId (iid, FUnknown::iid) || sameId (iid, Vst::IParameterChanges::iid))
    {
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

Vst::IParamValueQueue* PLUGIN_API FiniteParameterChanges::getParameterData (int32 index)
{
    auto* hostQueue = host->getParameterData (index);

    if (hostQueue == nullptr)
        return nullptr;

    // A host that sends two queues for one parameter gets one view for both;
    // the framework reads each queue as soon as it has asked for it.
    const auto id = hostQueue->getParameterId();

    for (auto& queue : queues)
    {
        if (queue.parameter.id == id)
        {
            // The view is pointed again at each lookup, so it answers for the host queue asked for
            // most recently.
            queue.host = hostQueue;
            return &queue;
        }
    }

    // A parameter with no entry of its own gets the host's queue as it stands.
    return hostQueue;
}

Vst::IParamValueQueue* PLUGIN_API FiniteParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    return host->addParameterData (id, index);
}

tresult PLUGIN_API FiniteParameterChanges::Queue::queryInterface (const TUID iid, void** obj)
{
    if (sameId (iid, FUnknown::iid) || sameId (iid, Vst::IParamValueQueue::iid))
    {
        *obj = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API FiniteParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    const auto result = host->getPoint (index, sampleOffset, value);

    // Only a point the host returned is altered; after a failure the value is left as the host
    // wrote it.
    if (result == kResultOk)
        value = takeableValue (value, parameter.value);

    return result;
}

tresult PLUGIN_API FiniteParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    return host->addPoint (sampleOffset, value, index);
}
} // namespace vst3guard
