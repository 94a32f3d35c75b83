#include "HostFixture.h"
#include "TestSignal.h"

#include <limits>

using namespace hostTest;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct HostDefault
{
    Vst::ParamID id;
    double value;
};

const HostDefault defaults[] {
    { fuzzId, (double) 0.65f }, { siltId, 0.5 }, { starveId, (double) 0.2f },
    { levelId, (double) 0.8f }, { onId, 1.0 },   { bypassId, 0.0 },
};

// The same plug-in at its defaults, as the reference for what a NaN must leave.
struct Reference
{
    Reference()
    {
        EXPECT_TRUE (plugin.isValid());
        state = plugin.getState();
        EXPECT_TRUE (plugin.start (48000.0, 256));
        audio = plugin.render (input, 256);
    }

    std::vector<std::vector<float>> input = host::pluckedStrings (48000, 0.25);
    host::HostContext context;
    host::PluginInstance plugin { module(), context };
    std::vector<uint8> state;
    std::vector<std::vector<float>> audio;
};

class HostNonFinite : public PluginTest
{
protected:
    // Every parameter away from its default, so that a NaN that were simply
    // dropped would show.
    void moveEveryParameter()
    {
        for (const auto& parameter : defaults)
            plugin->setParameter (parameter.id, parameter.value == 0.3 ? 0.7 : 0.3);
    }

    void expectDefaults()
    {
        for (const auto& parameter : defaults)
            EXPECT_EQ (controller().getParamNormalized (parameter.id), parameter.value) << parameter.id;
    }

    static const Reference& reference()
    {
        static const Reference atDefaults;
        return atDefaults;
    }
};
} // namespace

TEST_F (HostNonFinite, NaNThroughTheControllerReadsAsTheDefault)
{
    moveEveryParameter();

    for (const auto& parameter : defaults)
        EXPECT_EQ (controller().setParamNormalized (parameter.id, notANumber), kResultOk);

    expectDefaults();
    EXPECT_EQ (plugin->getState(), reference().state);

    ASSERT_TRUE (plugin->start (48000.0, 256));
    EXPECT_EQ (plugin->render (reference().input, 256), reference().audio);
}

TEST_F (HostNonFinite, NaNInAProcessingQueueReadsAsTheDefault)
{
    moveEveryParameter();
    ASSERT_TRUE (plugin->start (48000.0, 256));

    host::ParameterChanges changes;
    for (const auto& parameter : defaults)
    {
        changes.set (parameter.id, 0.9, 0);
        changes.set (parameter.id, notANumber, 100); // the framework takes the last point
    }

    EXPECT_EQ (plugin->render (reference().input, 256, &changes), reference().audio);

    plugin->stop();
    EXPECT_EQ (plugin->getState(), reference().state);
}

// The knobs read typed text as a number, and "nan" as NaN; the switches read
// words, so "nan" is simply not "on" for them.
TEST_F (HostNonFinite, TheTextNanReadsAsTheDefault)
{
    for (const auto& parameter : defaults)
    {
        if (parameter.id == onId || parameter.id == bypassId)
            continue;

        for (const auto* text : { "nan", "NaN", "-nan" })
        {
            SCOPED_TRACE (text);
            const auto value = plugin->parameterValueForText (parameter.id, text);
            ASSERT_TRUE (value.has_value()) << parameter.id;
            EXPECT_EQ (*value, parameter.value) << parameter.id;
        }
    }

    // Numbers still read as they always did.
    EXPECT_EQ (plugin->parameterValueForText (fuzzId, "0.25"), std::optional<double> (0.25));
    EXPECT_EQ (plugin->parameterValueForText (levelId, "65 %"), std::optional<double> (1.0));
}

// An infinity is a value beyond the range and takes its nearer end, as any
// other out-of-range value from the host does.
TEST_F (HostNonFinite, InfinitiesTakeTheNearerEndOfTheRange)
{
    controller().setParamNormalized (fuzzId, infinity);
    controller().setParamNormalized (siltId, -infinity);
    EXPECT_EQ (controller().getParamNormalized (fuzzId), 1.0);
    EXPECT_EQ (controller().getParamNormalized (siltId), 0.0);

    ASSERT_TRUE (plugin->start (48000.0, 256));
    host::ParameterChanges changes;
    changes.set (starveId, infinity);
    changes.set (onId, -infinity);
    plugin->render (reference().input, 256, &changes);
    plugin->stop();

    const auto state = plugin->getState();
    const std::string text (state.begin(), state.end());
    EXPECT_NE (text.find ("<PARAM id=\"fuzz\" value=\"1.0\"/>"), std::string::npos);
    EXPECT_NE (text.find ("<PARAM id=\"on\" value=\"0.0\"/>"), std::string::npos);
    EXPECT_NE (text.find ("<PARAM id=\"silt\" value=\"0.0\"/><PARAM id=\"starve\" value=\"1.0\"/>"), std::string::npos);
}
