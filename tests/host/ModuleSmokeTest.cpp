/*
 * Loads the plug-in bundle from the default path, then checks that an instance built on it with a
 * fresh host context is valid.
 */
#include "PluginInstance.h"

#include <gtest/gtest.h>

TEST (Module, LoadsAndCreatesComponentAndController)
{
    std::string error;
    auto module = host::VstModule::load (host::defaultBundlePath(), error);
    ASSERT_NE (module, nullptr) << error;

    host::HostContext context;
    host::PluginInstance plugin (*module, context);
    EXPECT_TRUE (plugin.isValid());
}
