#include "HostParameterDefaults.h"
#include "PluginInstance.h"

#include <gtest/gtest.h>

using namespace host;

// The guard reads a NaN from the host as the parameter's default, from a
// table of its own. The table is the controller's parameter list: the same
// parameters in the same order, with the same defaults to the bit.
TEST (ParameterTable, TheGuardsDefaultsAreTheControllersOwn)
{
    std::string error;
    auto module = VstModule::load (defaultBundlePath(), error);
    ASSERT_NE (module, nullptr) << error;

    HostContext context;
    PluginInstance plugin (*module, context);
    ASSERT_TRUE (plugin.isValid());

    const auto& table = vst3guard::hostParameterDefaults();
    ASSERT_EQ (plugin.parameterCount(), vst3guard::numHostParameters);

    for (int32 i = 0; i < plugin.parameterCount(); ++i)
    {
        const auto info = plugin.parameterInfo (i);
        SCOPED_TRACE (toUtf8 (info.title));
        EXPECT_EQ (table[(size_t) i].id, info.id);
        EXPECT_EQ (table[(size_t) i].value, info.defaultNormalizedValue);
        EXPECT_EQ (vst3guard::defaultForHostParameter (info.id), info.defaultNormalizedValue);
    }
}
