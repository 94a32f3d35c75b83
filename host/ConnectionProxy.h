#pragma once

#include "Vst3.h"

#include <vector>

namespace host
{
// What many hosts put between the plug-in's two halves instead of
// connecting them to each other: each half is connected to a proxy, which
// hands the messages that half sends to the other one. The halves never see
// each other's objects. The proxy keeps every message it passed on.
class ConnectionProxy final : public Vst::IConnectionPoint, private HostOwned<ConnectionProxy>
{
public:
    explicit ConnectionProxy (Vst::IConnectionPoint& destinationIn)
        : destination (destinationIn)
    {
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    tresult PLUGIN_API connect (IConnectionPoint* other) override;
    tresult PLUGIN_API disconnect (IConnectionPoint* other) override;
    tresult PLUGIN_API notify (Vst::IMessage* message) override;

    const std::vector<Ptr<Vst::IMessage>>& passedMessages() const { return passed; }

private:
    friend struct HostOwned<ConnectionProxy>;
    Vst::IConnectionPoint& destination;
    std::vector<Ptr<Vst::IMessage>> passed;
};
} // namespace host
