#include "HostFixture.h"
#include "TestSignal.h"
#include "ViewWindow.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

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

namespace
{
// Ends the run with a message if the host's loop stops returning: a frozen
// UI thread would otherwise hang the whole suite.
class Watchdog
{
public:
    explicit Watchdog (std::chrono::seconds limit)
        : thread ([this, limit]
                  {
                      std::unique_lock<std::mutex> hold (lock);
                      if (! wake.wait_for (hold, limit, [this] { return finished; }))
                      {
                          std::cerr << "the host's UI thread froze" << std::endl;
                          std::abort();
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> hold (lock);
            finished = true;
        }
        wake.notify_one();
        thread.join();
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    std::thread thread;
};

bool isLit (uint32_t rgb) { return (rgb >> 16) > 200 && ((rgb >> 8) & 0xff) < 150; }
} // namespace

// A knob that held NaN used to make the window's slider and its attachment
// post updates to each other for ever, freezing the host's UI thread.
TEST_F (HostNonFinite, TheWindowKeepsRunningWhenParametersReceiveNaN)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";

    Watchdog watchdog (std::chrono::seconds (30));

    for (const auto& parameter : defaults)
        controller().setParamNormalized (parameter.id, notANumber);

    host::ViewWindow window (controller());
    ASSERT_EQ (window.open(), host::ViewWindow::Result::opened);

    const auto ledPixel = [&window] { return window.capture().at (152, 336); };
    ASSERT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (ledPixel()); }));

    // While it is open, from the host's thread and from processing.
    for (const auto& parameter : defaults)
        controller().setParamNormalized (parameter.id, notANumber);
    EXPECT_FALSE (window.runLoop().runFor (300, [] { return false; }));

    ASSERT_TRUE (plugin->start (48000.0, 256));
    host::ParameterChanges changes;
    for (const auto& parameter : defaults)
        changes.set (parameter.id, notANumber);
    plugin->render (reference().input, 256, &changes);
    EXPECT_FALSE (window.runLoop().runFor (300, [] { return false; }));

    // The window still answers a click on the footswitch.
    context.takeEdits();
    ASSERT_TRUE (window.click (150, 395));
    EXPECT_TRUE (window.runLoop().runFor (5000, [&]
    {
        for (const auto& edit : context.takeEdits())
            if (edit.kind == host::HostContext::EditKind::perform && edit.id == onId)
                return true;
        return false;
    }));
}
