#pragma once

#include "LinkRegistry.h"

namespace vst3guard
{
// The link between the component and the controller. The framework's halves
// find each other by asking the peer for their private interfaces, which the
// guards do not hand out: two guards connected directly are linked by
// connecting the framework's objects behind them. Through a host's own
// connection proxy the framework's controller sends its address instead;
// the component lets that message through only when the address is that of
// a controller behind a live guard, and hands it on in a message of its own.
class CheckedConnectionPoint : public Vst::IConnectionPoint
{
public:
    CheckedConnectionPoint() = default;
    ~CheckedConnectionPoint();

    CheckedConnectionPoint (const CheckedConnectionPoint&) = delete;
    CheckedConnectionPoint& operator= (const CheckedConnectionPoint&) = delete;

    tresult PLUGIN_API connect (IConnectionPoint* other) override;
    tresult PLUGIN_API disconnect (IConnectionPoint* other) override;
    tresult PLUGIN_API notify (Vst::IMessage* message) override;

protected:
    // Called once by the owner's constructor. A controller's class id tells
    // where the framework's controller says it lives.
    void joinLinks (LinkRegistry::Half, FUnknown* framework, const TUID controllerClass = nullptr);

    FUnknownPtr<Vst::IConnectionPoint> connection; // the framework's

private:
    LinkRegistry::Half half = LinkRegistry::Half::component;
    const IConnectionPoint* hostPeer = nullptr; // as the host connected it
    IPtr<IConnectionPoint> frameworkPeer;       // the framework's object behind it, when that is a guard
};
} // namespace vst3guard
