/*
 * Checks the six parameters the plug-in lists to a host: their fixed ids and information, their
 * texts both ways, limiting of values out of range, the single root unit with its program list,
 * the absence of MIDI mappings, and a controller that keeps no state. Every test works through the
 * PluginTest fixture's plugin and controller.
 */
#include "HostFixture.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

using namespace hostTest;

namespace
{
struct ExpectedParameter
{
    Vst::ParamID id;
    const char* title;
    int32 stepCount;
    double defaultValue;
    int32 flags;
};

// Rows follow the plug-in's own parameter order, since the test compares row i with parameterInfo
// (i); defaults are compared exactly, so each is written as the double the plug-in holds.
const ExpectedParameter expectedParameters[] {
    { fuzzId,   "Fuzz",   0, 0.64999997615814209, Vst::ParameterInfo::kCanAutomate },
    { siltId,   "Silt",   0, 0.5,                 Vst::ParameterInfo::kCanAutomate },
    { starveId, "Starve", 0, (double) 0.2f,       Vst::ParameterInfo::kCanAutomate },
    { levelId,  "Level",  0, (double) 0.8f,       Vst::ParameterInfo::kCanAutomate },
    { onId,     "On",     1, 1.0,                 Vst::ParameterInfo::kCanAutomate },
    { bypassId, "Bypass", 1, 0.0,                 0x10001 },
};
} // namespace

class HostParameters : public PluginTest
{
};

TEST_F (HostParameters, SixParametersWithFixedIdsAndInformation)
{
    // The ids are pinned as literal numbers, so any change to them fails here.
    EXPECT_EQ (fuzzId, 3155023u);
    EXPECT_EQ (starveId, 1255000193u);
    EXPECT_EQ (bypassId, 1652125811u);

    ASSERT_EQ (plugin->parameterCount(), 6);

    for (int32 i = 0; i < 6; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.title);

        const auto info = plugin->parameterInfo (i);
        EXPECT_EQ (info.id, expected.id);
        EXPECT_EQ (host::toUtf8 (info.title), expected.title);
        // Every parameter's short title equals its title.
        EXPECT_EQ (host::toUtf8 (info.shortTitle), expected.title);
        EXPECT_EQ (host::toUtf8 (info.units), "");
        EXPECT_EQ (info.stepCount, expected.stepCount);
        EXPECT_EQ (info.defaultNormalizedValue, expected.defaultValue);
        EXPECT_EQ (info.flags, expected.flags);
        EXPECT_EQ (info.unitId, Vst::kRootUnitId);

        // The controller starts each parameter at the default it reports in its information.
        EXPECT_EQ (controller().getParamNormalized (expected.id), expected.defaultValue);
    }
}

TEST_F (HostParameters, IdsAreTheSameForEveryInstance)
{
    // A second instance with its own host context, built from the same module.
    host::HostContext otherContext;
    host::PluginInstance other (module(), otherContext);
    ASSERT_TRUE (other.isValid());
    ASSERT_EQ (other.parameterCount(), plugin->parameterCount());

    for (int32 i = 0; i < plugin->parameterCount(); ++i)
        EXPECT_EQ (other.parameterInfo (i).id, plugin->parameterInfo (i).id) << i;
}

TEST_F (HostParameters, TextsComeFromTheParameters)
{
    struct Case { Vst::ParamID id; double value; const char* text; };
    // The edge rows pin rounding and thresholds: 0.125 shows "12 %", 0.015 shows "2 %", and the On
    // switch shows "On" at 0.5 but "Off" at 0.49.
    const Case cases[] {
        { fuzzId, 0.65, "65 %" },    { fuzzId, 0.125, "12 %" },  { siltId, 0.015, "2 %" },
        { starveId, 0.985, "98 %" }, { levelId, 1.0, "100 %" },  { levelId, 0.0, "0 %" },
        { onId, 1.0, "On" },         { onId, 0.5, "On" },        { onId, 0.49, "Off" },    { onId, 0.0, "Off" },
        { bypassId, 0.0, "Off" },    { bypassId, 1.0, "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.id) + " at " + std::to_string (c.value));
        EXPECT_EQ (plugin->parameterText (c.id, c.value), c.text);
    }
}

TEST_F (HostParameters, TextToValueReadsThePlainNumber)
{
    struct Case { Vst::ParamID id; const char* text; double value; };
    // A knob's percent text is not read back as a percentage: "65 %" is taken as the plain number
    // 65 and limited to 1.0, and "-3" to 0.0.
    const Case cases[] {
        { fuzzId, "0.65", (double) 0.65f }, { fuzzId, "65 %", 1.0 }, { siltId, "65", 1.0 },
        { levelId, "-3", 0.0 },             { onId, "On", 1.0 },     { onId, "Off", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.id) + " \"" + c.text + "\"");
        const auto value = plugin->parameterValueForText (c.id, c.text);
        ASSERT_TRUE (value.has_value());
        EXPECT_EQ (*value, c.value);
    }
}

TEST_F (HostParameters, OutOfRangeValuesFromTheHostAreLimited)
{
    // Values outside 0 to 1 are limited before they reach the controller and the saved state,
    // which writes them as "1.0" and "0.0".
    plugin->setParameter (fuzzId, 1.5);
    plugin->setParameter (siltId, -0.5);
    EXPECT_EQ (controller().getParamNormalized (fuzzId), 1.0);
    EXPECT_EQ (controller().getParamNormalized (siltId), 0.0);

    const auto state = plugin->getState();
    const std::string text (state.begin(), state.end());
    EXPECT_NE (text.find ("<PARAM id=\"fuzz\" value=\"1.0\"/>"), std::string::npos);
    EXPECT_NE (text.find ("<PARAM id=\"silt\" value=\"0.0\"/>"), std::string::npos);
}

TEST_F (HostParameters, OneRootUnitWithOneUnnamedFactoryProgram)
{
    // The controller answers for the processor it is connected to, and so does the component.
    for (auto* object : { static_cast<FUnknown*> (&controller()), static_cast<FUnknown*> (&component()) })
    {
        auto units = query<Vst::IUnitInfo> (*object);
        ASSERT_TRUE (units);
        ASSERT_EQ (units->getUnitCount(), 1);

        Vst::UnitInfo unit {};
        ASSERT_EQ (units->getUnitInfo (0, unit), kResultOk);
        EXPECT_EQ (unit.id, 0);
        EXPECT_EQ (unit.parentUnitId, -1);
        EXPECT_EQ (host::toUtf8 (unit.name), "Root Unit");
        // The unit's program list id must equal the list's own id, and getProgramName must accept
        // that id.
        EXPECT_EQ (unit.programListId, 0x70727374);

        ASSERT_EQ (units->getProgramListCount(), 1);
        Vst::ProgramListInfo list {};
        ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
        EXPECT_EQ (list.id, 0x70727374);
        EXPECT_EQ (host::toUtf8 (list.name), "Factory Presets");
        EXPECT_EQ (list.programCount, 1);

        // The name buffer starts as "x", so a call that left it untouched would fail the
        // empty-name check.
        Vst::String128 name { 'x', 0 };
        EXPECT_EQ (units->getProgramName (0x70727374, 0, name), kResultOk);
        EXPECT_EQ (host::toUtf8 (name), "");
    }
}

TEST_F (HostParameters, NoMidiControllerIsMapped)
{
    auto mapping = query<Vst::IMidiMapping> (controller());
    ASSERT_TRUE (mapping);

    // Channels 0 and 15 are the ends of the range; no controller number, pitch bend included, may
    // report a mapping.
    for (int16 channel : { 0, 15 })
        for (int cc : { 0, 1, 7, 64, 127, (int) Vst::kPitchBend })
        {
            Vst::ParamID id = 0;
            EXPECT_NE (mapping->getMidiControllerAssignment (0, channel, (Vst::CtrlNumber) cc, id), kResultOk) << channel << " " << cc;
        }
}

TEST_F (HostParameters, TheControllerKeepsNoStateOfItsOwn)
{
    host::MemoryStream stream;
    // Neither call may write to the stream, so it stays empty after both.
    EXPECT_EQ (controller().getState (&stream), kNotImplemented);
    EXPECT_EQ (controller().setState (&stream), kNotImplemented);
    EXPECT_TRUE (stream.bytes().empty());
}
