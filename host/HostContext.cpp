/*
 * Serves the host side of a plug-in through one object. queryInterface hands out either interface,
 * and createInstance makes messages and attribute lists. Each edit callback appends an Edit under
 * the mutex, and takeEdits drains the recorded edits in the order they were made.
 */
#include "HostContext.h"
#include "HostMessage.h"

#include <utility>

namespace host
{
tresult PLUGIN_API HostContext::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Vst::IHostApplication*> (this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
    {
        addRef();
        *obj = static_cast<Vst::IComponentHandler*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostContext::getName (Vst::String128 name)
{
    // sizeof includes the terminating zero, so all 13 chars are widened into name.
    const char text[] = "Velmora Host";
    for (size_t i = 0; i < sizeof (text); ++i)
        name[i] = (Vst::TChar) text[i];
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance (TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;

    // The messages a plug-in sends between its halves when they are not
    // connected to each other directly.
    FUnknown* made = nullptr;
    // The class id is compared against the interface ids, so a caller asks for a message by the
    // IMessage id itself.
    if (FUnknownPrivate::iidEqual (cid, Vst::IMessage::iid))
        made = static_cast<Vst::IMessage*> (new HostMessage);
    else if (FUnknownPrivate::iidEqual (cid, Vst::IAttributeList::iid))
        made = static_cast<Vst::IAttributeList*> (new HostAttributeList);
    else
        return kNoInterface;

    // On failure, queryInterface leaves *obj null and returns kNoInterface; the release after it
    // runs either way.
    const auto result = made->queryInterface (iid, obj);
    made->release();
    return result;
}

tresult PLUGIN_API HostContext::beginEdit (Vst::ParamID id)
{
    record ({ EditKind::begin, id, 0.0 });
    return kResultOk;
}

tresult PLUGIN_API HostContext::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    record ({ EditKind::perform, id, valueNormalized });
    return kResultOk;
}

tresult PLUGIN_API HostContext::endEdit (Vst::ParamID id)
{
    record ({ EditKind::end, id, 0.0 });
    return kResultOk;
}

tresult PLUGIN_API HostContext::restartComponent (int32 flags)
{
    // The flags travel in the id field, with value 0.
    record ({ EditKind::restart, (Vst::ParamID) flags, 0.0 });
    return kResultOk;
}

void HostContext::record (Edit edit)
{
    std::lock_guard<std::mutex> guard (lock);
    edits.push_back (edit);
}

std::vector<HostContext::Edit> HostContext::takeEdits()
{
    std::lock_guard<std::mutex> guard (lock);
    // Taking the list and leaving it empty happen under one lock, so an edit recorded meanwhile
    // falls into this batch or the next, never both.
    return std::exchange (edits, {});
}
} // namespace host
