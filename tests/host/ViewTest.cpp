#include "PluginInstance.h"
#include "ViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace host;
using Kind = HostContext::EditKind;

namespace
{
constexpr Vst::ParamID onId = 0x00000DDF;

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

    // Edits of "on" only, collected while the host loop runs until `count` have come.
    std::vector<HostContext::Edit> runUntilOnEdits (ViewWindow& window, size_t count, int timeoutMs = 5000)
    {
        std::vector<HostContext::Edit> edits;
        window.runLoop().runFor (timeoutMs, [&]
        {
            for (auto& e : context.takeEdits())
                if (e.kind != Kind::restart && e.id == onId)
                    edits.push_back (e);
            return edits.size() >= count;
        });
        return edits;
    }

    std::unique_ptr<VstModule> module;
    HostContext context;
    std::unique_ptr<PluginInstance> plugin;
};

bool isLit (uint32_t rgb)   { return (rgb >> 16) > 200 && ((rgb >> 8) & 0xff) < 150; }
bool isUnlit (uint32_t rgb) { return (rgb >> 16) < 120 && ((rgb >> 8) & 0xff) < 40; }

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
