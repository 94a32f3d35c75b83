#include "CheckedConnectionPoint.h"

#include <cstring>

namespace vst3guard
{
namespace
{
// The attribute, and message id, under which the framework's controller
// sends its address to a component it cannot reach directly.
constexpr auto linkAttribute = "JuceVST3EditController";

LinkRegistry::Half opposite (LinkRegistry::Half half)
{
    return half == LinkRegistry::Half::component ? LinkRegistry::Half::controller : LinkRegistry::Half::component;
}

// The link message as the component's framework reads it, carrying only the
// address that was checked: the host's message is never read twice.
class LinkMessage final : public Vst::IMessage, public Vst::IAttributeList
{
public:
    explicit LinkMessage (int64 addressIn)
        : address (addressIn)
    {
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (iid == nullptr || obj == nullptr)
            return kInvalidArgument;

        if (sameId (iid, FUnknown::iid) || sameId (iid, Vst::IMessage::iid))
            *obj = static_cast<Vst::IMessage*> (this);
        else if (sameId (iid, Vst::IAttributeList::iid))
            *obj = static_cast<Vst::IAttributeList*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }

        return kResultOk;
    }

    // Lives on the stack for one notify call.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    FIDString PLUGIN_API getMessageID() override { return linkAttribute; }
    void PLUGIN_API setMessageID (FIDString) override {}
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return this; }

    tresult PLUGIN_API getInt (AttrID id, int64& value) override
    {
        if (id == nullptr || std::strcmp (id, linkAttribute) != 0)
            return kResultFalse;

        value = address;
        return kResultOk;
    }

    tresult PLUGIN_API setInt (AttrID, int64) override { return kResultFalse; }
    tresult PLUGIN_API setFloat (AttrID, double) override { return kResultFalse; }
    tresult PLUGIN_API getFloat (AttrID, double&) override { return kResultFalse; }
    tresult PLUGIN_API setString (AttrID, const Vst::TChar*) override { return kResultFalse; }
    tresult PLUGIN_API getString (AttrID, Vst::TChar*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API setBinary (AttrID, const void*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API getBinary (AttrID, const void*&, uint32&) override { return kResultFalse; }

private:
    const int64 address;
};
} // namespace

void CheckedConnectionPoint::joinLinks (LinkRegistry::Half halfIn, FUnknown* framework, const TUID controllerClass)
{
    half = halfIn;
    connection = framework;

    if (! connection)
        return;

    // The framework's controller sends the address at which it answers its own class id.
    uintptr_t address = 0;
    void* self = nullptr;

    if (controllerClass != nullptr && framework->queryInterface (controllerClass, &self) == kResultOk
        && self != nullptr)
    {
        address = reinterpret_cast<uintptr_t> (self);
        static_cast<FUnknown*> (self)->release();
    }

    LinkRegistry::add (this, half, connection, address);
}

CheckedConnectionPoint::~CheckedConnectionPoint() { LinkRegistry::remove (this); }

tresult PLUGIN_API CheckedConnectionPoint::connect (IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;

    auto peer = LinkRegistry::frameworkBehind (other, opposite (half));

    // The framework's component has nothing to find through a host's proxy:
    // that link forms from the controller's message.
    if (peer == nullptr && half == LinkRegistry::Half::component)
        return kResultOk;

    const auto result = connection->connect (peer != nullptr ? peer.get() : other);

    if (result == kResultOk)
    {
        hostPeer = other;
        frameworkPeer = peer;
    }

    return result;
}

tresult PLUGIN_API CheckedConnectionPoint::disconnect (IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;

    // The framework's object knows its peer as the one it was connected to.
    auto peer = other == hostPeer ? frameworkPeer : LinkRegistry::frameworkBehind (other, opposite (half));

    if (other == hostPeer)
    {
        hostPeer = nullptr;
        frameworkPeer = nullptr;
    }

    return connection->disconnect (peer != nullptr ? peer.get() : other);
}

tresult PLUGIN_API CheckedConnectionPoint::notify (Vst::IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;

    auto* attributes = message->getAttributes();

    if (attributes == nullptr)
        return kInvalidArgument;

    if (half == LinkRegistry::Half::controller)
        return connection->notify (message);

    // The framework's component reads no message but the link.
    int64 address = 0;

    if (attributes->getInt (linkAttribute, address) != kResultOk)
        return kResultOk;

    // Held until the framework's component has taken its own reference.
    const auto controller = LinkRegistry::controllerAt (address);

    if (controller == nullptr)
        return kInvalidArgument;

    LinkMessage checked (address);
    return connection->notify (&checked);
}
} // namespace vst3guard
