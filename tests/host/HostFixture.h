#pragma once

#include "MemoryStream.h"
#include "PluginInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hostTest
{
using namespace Steinberg;
using host::Ptr;

// The module stays loaded for the whole run, as in a DAW: JUCE keeps process-wide
// state (its message thread, the factory) that outlives single instances.
inline const host::VstModule& module()
{
    static const auto loaded = []
    {
        std::string error;
        auto result = host::VstModule::load (host::defaultBundlePath(), error);
        if (result == nullptr)
            ADD_FAILURE() << error;
        return result;
    }();

    return *loaded;
}

// Host ids of the parameters, in the order the controller lists them.
constexpr Vst::ParamID fuzzId = 0x0030244F, siltId = 0x0035DE5E, starveId = 0x4ACDC881, levelId = 0x06219B84,
                       onId = 0x00000DDF, bypassId = 0x62797073;

constexpr uint32 manufacturerCode = 0x51776C76; // 'Qwlv'
constexpr uint32 pluginCode = 0x566D6C6F;       // 'Vmlo'

// Another interface of a plug-in object, as a host asks for it.
template <typename Interface>
Ptr<Interface> query (FUnknown& object)
{
    void* result = nullptr;
    if (object.queryInterface (Interface::iid, &result) != kResultOk || result == nullptr)
        return {};
    return Ptr<Interface> (static_cast<Interface*> (result));
}

// One instance of the effect, component and controller connected.
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<host::PluginInstance> (module(), context);
        ASSERT_TRUE (plugin->isValid());
    }

    void TearDown() override { plugin.reset(); }

    Vst::IComponent& component() const        { return *plugin->getComponent(); }
    Vst::IAudioProcessor& processor() const   { return *plugin->getProcessor(); }
    Vst::IEditController& controller() const  { return *plugin->getController(); }

    host::HostContext context;
    std::unique_ptr<host::PluginInstance> plugin;
};
} // namespace hostTest
