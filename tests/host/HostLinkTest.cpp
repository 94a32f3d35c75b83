#include "HostFixture.h"
#include "HostMessage.h"
#include "TestSignal.h"

#include <cstring>

using namespace hostTest;
using Connection = host::PluginInstance::Connection;

namespace
{
// The attribute under which the framework's controller sends its address to
// a component it cannot reach directly.
constexpr auto linkAttribute = "JuceVST3EditController";

constexpr Vst::ParamID allParameters[] { fuzzId, siltId, starveId, levelId, onId, bypassId };

using Audio = std::vector<std::vector<float>>;

bool sameBits (const Audio& a, const Audio& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t ch = 0; ch < a.size(); ++ch)
        if (a[ch].size() != b[ch].size()
            || std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)) != 0)
            return false;

    return true;
}

// What a host sees of an instance after one step: the audio it rendered (if
// any), its saved state, the controller's values and the edits it reported.
struct Observation
{
    std::string step;
    Audio audio;
    std::vector<uint8> state;
    std::vector<double> values;
    std::vector<host::HostContext::Edit> edits;
};

// One session of a DAW with the instance: edits from the host, processing
// with parameter changes, Bypass, edits while the transport plays, a saved
// project restored.
std::vector<Observation> runSession (host::PluginInstance& plugin, host::HostContext& context)
{
    std::vector<Observation> seen;
    const auto input = host::pluckedStrings (48000, 0.25);

    const auto observe = [&] (const char* step, Audio audio = {})
    {
        Observation o { step, std::move (audio), plugin.getState(), {}, context.takeEdits() };
        for (auto id : allParameters)
            o.values.push_back (plugin.getController()->getParamNormalized (id));
        seen.push_back (std::move (o));
    };

    const auto render = [&] (std::initializer_list<std::pair<Vst::ParamID, double>> changes)
    {
        host::ParameterChanges queue;
        for (const auto& [id, value] : changes)
            queue.set (id, value);
        return plugin.render (input, 256, &queue);
    };

    observe ("connected");

    plugin.setParameter (fuzzId, 0.3);
    plugin.setParameter (onId, 0.0);
    plugin.setParameter (onId, 1.0);
    plugin.setParameter (bypassId, 1.0);
    observe ("host edits while stopped");

    plugin.start (48000.0, 256);
    observe ("changes with processing", render ({ { levelId, 0.25 }, { bypassId, 0.0 } }));

    // While the transport plays, the framework keeps the controller's edits
    // from the processor, which only the component's side of the link tells it.
    plugin.setTransportPlaying (true);
    render ({});
    plugin.setParameter (starveId, 0.9);
    observe ("edits while playing", render ({}));
    plugin.setTransportPlaying (false);

    observe ("Bypass with processing", render ({ { bypassId, 1.0 } }));
    observe ("Bypass off again", render ({ { bypassId, 0.0 } }));
    plugin.stop();

    host::HostContext projectContext;
    host::PluginInstance project (module(), projectContext);
    project.setParameter (siltId, 0.1);
    project.setParameter (onId, 0.0);
    project.setParameter (bypassId, 1.0);
    EXPECT_EQ (plugin.setState (project.getState()), kResultOk);
    observe ("a saved project restored");

    plugin.start (48000.0, 256);
    observe ("processing the restored project", render ({ { onId, 1.0 } }));
    return seen;
}

// A message whose attribute list is missing.
class MessageWithoutAttributes final : public Vst::IMessage
{
public:
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    FIDString PLUGIN_API getMessageID() override { return linkAttribute; }
    void PLUGIN_API setMessageID (FIDString) override {}
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
};

Ptr<Vst::IMessage> linkMessage (host::HostContext& context, int64 address)
{
    void* made = nullptr;
    TUID messageIid;
    std::memcpy (messageIid, Vst::IMessage::iid, sizeof (TUID));
    EXPECT_EQ (context.createInstance (messageIid, messageIid, &made), kResultOk);

    Ptr<Vst::IMessage> message (static_cast<Vst::IMessage*> (made));
    message->setMessageID (linkAttribute);
    message->getAttributes()->setInt (linkAttribute, address);
    return message;
}

template <typename Interface>
Ptr<Interface> createFromFactory (const PClassInfo& info)
{
    void* object = nullptr;
    module().factory()->createInstance (info.cid, Interface::iid, &object);
    return Ptr<Interface> (static_cast<Interface*> (object));
}
} // namespace

// Many hosts connect the halves each to a proxy of their own, which passes
// host-made messages on: the halves then never meet directly, and the
// framework's controller sends its address to the component instead. The
// link forms, and everything a host sees goes as with a direct connection,
// to the bit.
TEST (HostLink, ThroughProxiesEverythingFlowsAsWhenConnectedDirectly)
{
    host::HostContext directContext, proxiedContext;
    host::PluginInstance direct (module(), directContext);
    host::PluginInstance proxied (module(), proxiedContext, Connection::throughProxies);
    ASSERT_TRUE (direct.isValid());
    ASSERT_TRUE (proxied.isValid());

    // The link went as one message, from the controller to the component.
    ASSERT_EQ (proxied.proxyToComponent()->passedMessages().size(), 1u);
    EXPECT_EQ (proxied.proxyToController()->passedMessages().size(), 0u);
    int64 address = 0;
    EXPECT_EQ (proxied.proxyToComponent()->passedMessages()[0]->getAttributes()->getInt (linkAttribute, address),
               kResultOk);
    EXPECT_EQ (proxied.parameterCount(), 6);

    const auto expected = runSession (direct, directContext);
    const auto seen = runSession (proxied, proxiedContext);
    ASSERT_EQ (seen.size(), expected.size());

    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE (expected[i].step);
        EXPECT_TRUE (sameBits (seen[i].audio, expected[i].audio));
        EXPECT_EQ (seen[i].state, expected[i].state);
        EXPECT_EQ (seen[i].values, expected[i].values);

        ASSERT_EQ (seen[i].edits.size(), expected[i].edits.size());
        for (size_t e = 0; e < seen[i].edits.size(); ++e)
        {
            EXPECT_EQ (seen[i].edits[e].kind, expected[i].edits[e].kind);
            EXPECT_EQ (seen[i].edits[e].id, expected[i].edits[e].id);
            EXPECT_EQ (seen[i].edits[e].value, expected[i].edits[e].value);
        }
    }

    // The session did move things, so that the comparison means something.
    EXPECT_FALSE (sameBits (expected[2].audio, expected[4].audio));
    EXPECT_NE (expected.front().state, expected.back().state);
}

// A link message the component did not get from a live controller of this
// module would make the framework call through whatever address it names.
// Such messages, and messages without attributes, are refused and change
// nothing.
TEST (HostLink, ForgedLinkMessagesAreRefused)
{
    PClassInfo componentClass {}, controllerClass {};
    module().factory()->getClassInfo (0, &componentClass);
    module().factory()->getClassInfo (1, &controllerClass);

    // A component on its own, not linked yet: the framework's would take any address.
    host::HostContext context;
    auto component = createFromFactory<Vst::IComponent> (componentClass);
    ASSERT_TRUE (component);
    ASSERT_EQ (component->initialize (static_cast<Vst::IHostApplication*> (&context)), kResultOk);
    auto componentPoint = query<Vst::IConnectionPoint> (*component);
    ASSERT_TRUE (componentPoint);

    // A live instance, whose controller the host holds only as the guard.
    host::HostContext liveContext;
    host::PluginInstance live (module(), liveContext);
    ASSERT_TRUE (live.isValid());
    auto liveControllerPoint = query<Vst::IConnectionPoint> (*live.getController());

    // The address of a controller that was live, linked through proxies, and is gone.
    // Made after the live instance, so that no controller since takes its place.
    int64 goneController = 0;
    {
        host::HostContext otherContext;
        host::PluginInstance linked (module(), otherContext, Connection::throughProxies);
        ASSERT_EQ (linked.proxyToComponent()->passedMessages().size(), 1u);
        linked.proxyToComponent()->passedMessages()[0]->getAttributes()->getInt (linkAttribute, goneController);
        ASSERT_NE (goneController, 0);
    }

    MessageWithoutAttributes withoutAttributes;

    for (auto* point : { componentPoint.get(), liveControllerPoint.get() })
    {
        SCOPED_TRACE (point == componentPoint.get() ? "component" : "controller");
        EXPECT_EQ (point->notify (nullptr), kInvalidArgument);
        EXPECT_EQ (point->notify (&withoutAttributes), kInvalidArgument);
    }

    struct Case
    {
        const char* name;
        int64 address;
    };

    const Case cases[] {
        { "zero", 0 },
        { "one", 1 },
        { "every bit set", -1 },
        { "a host object", (int64) (intptr_t) &liveContext },
        { "the controller's guard as the host holds it", (int64) (intptr_t) live.getController() },
        { "the controller's connection point as the host holds it", (int64) (intptr_t) liveControllerPoint.get() },
        { "a controller that is gone", goneController },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto message = linkMessage (context, c.address);
        EXPECT_EQ (componentPoint->notify (message.get()), kInvalidArgument);
    }

    // The component is as it was: a controller connected through proxies links with it.
    auto controller = createFromFactory<Vst::IEditController> (controllerClass);
    ASSERT_TRUE (controller);
    ASSERT_EQ (controller->initialize (static_cast<Vst::IHostApplication*> (&context)), kResultOk);
    auto controllerPoint = query<Vst::IConnectionPoint> (*controller);
    host::ConnectionProxy toComponent (*componentPoint), toController (*controllerPoint);

    EXPECT_EQ (controller->getParameterCount(), 0);
    EXPECT_EQ (componentPoint->connect (&toController), kResultOk);
    EXPECT_EQ (controllerPoint->connect (&toComponent), kResultOk);
    EXPECT_EQ (toComponent.passedMessages().size(), 1u);
    EXPECT_EQ (controller->getParameterCount(), 6);

    componentPoint->disconnect (&toController);
    controllerPoint->disconnect (&toComponent);
    controller->terminate();
    component->terminate();
}
