#include "ParameterChanges.h"
#include "PluginInstance.h"
#include "TestSignal.h"
#include "ViewWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

using namespace host;
using Kind = HostContext::EditKind;

namespace
{
constexpr Vst::ParamID fuzzId = 0x0030244F, onId = 0x00000DDF, bypassId = 0x62797073;

struct PluginView : public testing::Test
{
    void SetUp() override
    {
        std::string error;
        module = VstModule::load (defaultBundlePath(), error);
        ASSERT_NE (module, nullptr) << error;
        plugin = std::make_unique<PluginInstance> (*module, context);
        ASSERT_TRUE (plugin->isValid());
    }

    void TearDown() override
    {
        plugin.reset();
        module.reset();
    }

    // Edits of one parameter, collected while the host loop runs until `count` have come.
    std::vector<HostContext::Edit> runUntilEdits (ViewWindow& window, Vst::ParamID id, size_t count,
                                                  int timeoutMs = 5000)
    {
        std::vector<HostContext::Edit> edits;
        window.runLoop().runFor (timeoutMs, [&]
        {
            for (auto& e : context.takeEdits())
                if (e.kind != Kind::restart && e.id == id)
                    edits.push_back (e);
            return edits.size() >= count;
        });
        return edits;
    }

    std::vector<HostContext::Edit> runUntilOnEdits (ViewWindow& window, size_t count, int timeoutMs = 5000)
    {
        return runUntilEdits (window, onId, count, timeoutMs);
    }

    std::unique_ptr<VstModule> module;
    HostContext context;
    std::unique_ptr<PluginInstance> plugin;
};

// The LED is (255, 90, 64); its blue tells it from the magenta that the host's
// window shows before the plug-in has painted.
bool isLit (uint32_t rgb)   { return (rgb >> 16) > 200 && ((rgb >> 8) & 0xff) < 150 && (rgb & 0xff) < 150; }
bool isUnlit (uint32_t rgb) { return (rgb >> 16) < 120 && ((rgb >> 8) & 0xff) < 40; }

bool samePicture (const RgbImage& a, const RgbImage& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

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

void expectCompleteEdit (const std::vector<HostContext::Edit>& edits, double value)
{
    ASSERT_EQ (edits.size(), 3u);
    EXPECT_EQ (edits[0].kind, Kind::begin);
    EXPECT_EQ (edits[1].kind, Kind::perform);
    EXPECT_EQ (edits[1].value, value);
    EXPECT_EQ (edits[2].kind, Kind::end);
}
} // namespace

TEST_F (PluginView, EditorViewIsFixedSizeForX11AndOneAtATime)
{
    EXPECT_EQ (plugin->getController()->createView ("other"), nullptr);
    EXPECT_EQ (plugin->getController()->createView (nullptr), nullptr);

    Ptr<IPlugView> view (plugin->getController()->createView (Vst::ViewType::kEditor));
    ASSERT_TRUE (view);

    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
    for (auto type : { kPlatformTypeHWND, kPlatformTypeNSView, kPlatformTypeHIView, "other" })
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (view->isPlatformTypeSupported (type), kResultFalse);
        EXPECT_EQ (view->attached (reinterpret_cast<void*> (1), type), kResultFalse);
    }

    ViewRect size;
    ASSERT_EQ (view->getSize (&size), kResultTrue);
    EXPECT_EQ (size.left, 0);
    EXPECT_EQ (size.top, 0);
    EXPECT_EQ (size.getWidth(), 300);
    EXPECT_EQ (size.getHeight(), 460);
    EXPECT_EQ (view->canResize(), kResultFalse);

    EXPECT_EQ (plugin->getController()->createView (Vst::ViewType::kEditor), nullptr) << "one view at a time";

    view.reset();
    Ptr<IPlugView> again (plugin->getController()->createView (Vst::ViewType::kEditor));
    EXPECT_TRUE (again) << "a new view once the first has gone";
}

TEST_F (PluginView, ClickOnFootswitchInTheRealWindowIsOneHostEdit)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";

    ViewWindow window (*plugin->getController());
    ASSERT_EQ (window.open(), ViewWindow::Result::opened);
    EXPECT_EQ (window.size().getWidth(), 300);
    EXPECT_EQ (window.size().getHeight(), 460);
    EXPECT_GT (window.runLoop().handlerCount(), 0u) << "JUCE hands its descriptors to the host's loop";

    // Inside the LED, clear of its highlight.
    const auto ledPixel = [&window] { return window.capture().at (152, 336); };
    ASSERT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (ledPixel()); })) << "the window never showed the lit LED";
    context.takeEdits();

    ASSERT_TRUE (window.click (150, 395));
    expectCompleteEdit (runUntilOnEdits (window, 3), 0.0);
    EXPECT_TRUE (window.runLoop().runFor (5000, [&] { return isUnlit (ledPixel()); })) << "the LED stayed lit";

    ASSERT_TRUE (window.click (150 + 26, 395));
    expectCompleteEdit (runUntilOnEdits (window, 3), 1.0);
    EXPECT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (ledPixel()); }));

    // Just outside the hit circle: nothing reaches the host.
    ASSERT_TRUE (window.click (150 + 28, 395));
    EXPECT_TRUE (runUntilOnEdits (window, 1, 1000).empty());
}

// The indicator shows "on" and nothing else: the host's Bypass, whether set
// on the controller (transport stopped) or sent with audio (playing), leaves
// the whole window as it was.
TEST_F (PluginView, BypassLeavesTheIndicatorLit)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";

    ASSERT_TRUE (plugin->start (48000.0, 256));
    ViewWindow window (*plugin->getController());
    ASSERT_EQ (window.open(), ViewWindow::Result::opened);
    const auto ledPixel = [&window] { return window.capture().at (152, 336); };
    ASSERT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (ledPixel()); }));
    const auto lit = window.capture();

    plugin->setParameter (bypassId, 1.0);
    EXPECT_EQ (plugin->getController()->getParamNormalized (bypassId), 1.0);
    window.runLoop().runFor (300); // timer ticks and any asynchronous update
    EXPECT_TRUE (samePicture (window.capture(), lit)) << "Bypass on the controller changed the window";

    const auto input = host::pluckedStrings (48000, 0.05);
    host::ParameterChanges changes;
    changes.set (bypassId, 1.0);
    EXPECT_EQ (plugin->render (input, 256, &changes), input) << "bypassed audio passes unchanged";
    window.runLoop().runFor (300);
    EXPECT_TRUE (samePicture (window.capture(), lit)) << "Bypass with processing changed the window";

    // The picture is a live one: "on" still reaches it while bypassed.
    plugin->setParameter (onId, 0.0);
    EXPECT_TRUE (window.runLoop().runFor (5000, [&] { return isUnlit (ledPixel()); }));
}

// A double click on a knob, through the X server: the press and release of
// each click open and close a gesture with no value, and the double click
// brings the default to the host once, in a gesture of its own.
TEST_F (PluginView, DoubleClickOnAKnobSendsItsDefaultToTheHostOnce)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";

    constexpr double fuzzDefault = 0.65f;
    plugin->setParameter (fuzzId, 0.1);
    ViewWindow window (*plugin->getController());
    ASSERT_EQ (window.open(), ViewWindow::Result::opened);
    ASSERT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (window.capture().at (152, 336)); }));
    context.takeEdits();

    // Both clicks on the fuzz knob's centre, some 30 ms apart.
    ASSERT_TRUE (window.click (45, 70));
    ASSERT_TRUE (window.click (45, 70));
    auto edits = runUntilEdits (window, fuzzId, 7);
    const auto late = runUntilEdits (window, fuzzId, 1, 300);
    edits.insert (edits.end(), late.begin(), late.end());

    int valueGestures = 0;
    for (size_t at = 0; at < edits.size();)
    {
        SCOPED_TRACE (testing::Message() << "edit " << at);
        ASSERT_EQ (edits[at].kind, Kind::begin);
        ASSERT_LT (at + 1, edits.size());
        if (edits[at + 1].kind == Kind::end)
        {
            at += 2;
            continue;
        }
        ASSERT_LT (at + 2, edits.size());
        EXPECT_EQ (edits[at + 1].kind, Kind::perform);
        EXPECT_EQ (edits[at + 1].value, fuzzDefault);
        EXPECT_EQ (edits[at + 2].kind, Kind::end);
        ++valueGestures;
        at += 3;
    }
    EXPECT_EQ (valueGestures, 1);
    EXPECT_EQ (plugin->getController()->getParamNormalized (fuzzId), fuzzDefault);
}

// A knob that held NaN used to make the window's slider and its attachment
// post updates to each other for ever, freezing the host's UI thread.
TEST_F (PluginView, TheWindowKeepsRunningWhenParametersReceiveNaN)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (xvfb-run)";

    Watchdog watchdog (std::chrono::seconds (30));
    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
    const Vst::ParamID everyParameter[] { fuzzId, 0x0035DE5E, 0x4ACDC881, 0x06219B84, onId, bypassId };

    for (auto id : everyParameter)
        plugin->getController()->setParamNormalized (id, notANumber);

    ViewWindow window (*plugin->getController());
    ASSERT_EQ (window.open(), ViewWindow::Result::opened);
    ASSERT_TRUE (window.runLoop().runFor (5000, [&] { return isLit (window.capture().at (152, 336)); }));

    // While it is open: from the host's own thread, then with processing.
    for (auto id : everyParameter)
        plugin->getController()->setParamNormalized (id, notANumber);
    EXPECT_FALSE (window.runLoop().runFor (300, [] { return false; }));

    ASSERT_TRUE (plugin->start (48000.0, 256));
    ParameterChanges changes;
    for (auto id : everyParameter)
        changes.set (id, notANumber);
    plugin->render (pluckedStrings (48000, 0.1), 256, &changes);
    EXPECT_FALSE (window.runLoop().runFor (300, [] { return false; }));

    // It still answers a click on the footswitch.
    context.takeEdits();
    ASSERT_TRUE (window.click (150, 395));
    expectCompleteEdit (runUntilOnEdits (window, 3), 0.0);
}
