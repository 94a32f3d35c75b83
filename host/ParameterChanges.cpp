/*
 * Implements the parameter changes passed into a processing call: one queue per parameter id, each
 * an unsorted list of sample-offset and value points, with indices given back as positions in
 * their containers.
 */
#include "ParameterChanges.h"

namespace host
{
tresult PLUGIN_API ParamValueQueue::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IParamValueQueue::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= (int32) points.size())
        return kInvalidArgument;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    index = (int32) points.size();
    // Points are appended as given, with no sorting and no merging of equal offsets.
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IParameterChanges::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    if (index < 0 || index >= (int32) queues.size())
        return nullptr;

    // The address points into the deque and stays valid as queues are added, until clear.
    return &queues[(size_t) index];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // A linear search by id keeps one queue per parameter: a repeated id returns the existing
    // queue and its index.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i].getParameterId() == id)
        {
            index = (int32) i;
            return &queues[i];
        }
    }

    index = (int32) queues.size();
    return &queues.emplace_back (id);
}

void ParameterChanges::set (Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset)
{
    int32 queueIndex = 0, pointIndex = 0;
    // The indices are not needed here; setting the same id twice adds a second point to the same
    // queue.
    addParameterData (id, queueIndex)->addPoint (sampleOffset, value, pointIndex);
}
} // namespace host
