/*
 * Implements the proxy's connection point: it answers for IConnectionPoint and FUnknown only.
 */
#include "ConnectionProxy.h"

namespace host
{
tresult PLUGIN_API ConnectionProxy::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IConnectionPoint::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Vst::IConnectionPoint*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Any non-null peer is accepted but not stored; messages always go to the destination given at
// construction.
tresult PLUGIN_API ConnectionProxy::connect (IConnectionPoint* other)
{
    return other != nullptr ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API ConnectionProxy::disconnect (IConnectionPoint* other)
{
    return other != nullptr ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API ConnectionProxy::notify (Vst::IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;

    // The message is kept before delivery, so it stays in the list whatever the destination
    // returns.
    message->addRef();
    passed.emplace_back (message);
    return destination.notify (message);
}
} // namespace host
