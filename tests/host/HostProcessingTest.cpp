/*
 * Runs the plug-in on plucked strings in 256-sample blocks at 48 kHz, checking that it changes the
 * sound while on, passes audio unchanged when switched off or bypassed, and saves a change sent
 * with processing.
 */
#include "HostFixture.h"
#include "TestSignal.h"

using namespace hostTest;

namespace
{
class HostProcessing : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        ASSERT_TRUE (plugin->start (48000.0, 256));
        input = host::pluckedStrings (48000, 0.25);
    }

    // Sends one change for a single parameter with the block and returns the rendered output.
    std::vector<std::vector<float>> renderWith (Vst::ParamID id, double value)
    {
        host::ParameterChanges changes;
        changes.set (id, value);
        return plugin->render (input, 256, &changes);
    }

    std::vector<std::vector<float>> input;
};
} // namespace

TEST_F (HostProcessing, ThePedalShapesTheSoundWhileOn)
{
    EXPECT_NE (plugin->render (input, 256), input);
}

TEST_F (HostProcessing, AudioPassesUnchangedWhenSwitchedOffOrBypassed)
{
    EXPECT_EQ (renderWith (onId, 0.0), input);
    // Switches back on, so the bypass check after it is not passed by On alone.
    renderWith (onId, 1.0);
    EXPECT_EQ (renderWith (bypassId, 1.0), input);
}

TEST_F (HostProcessing, ChangesSentWithProcessingReachTheSavedState)
{
    renderWith (levelId, 0.25);
    plugin->stop();

    const auto state = plugin->getState();
    EXPECT_NE (std::string (state.begin(), state.end()).find ("<PARAM id=\"level\" value=\"0.25\"/>"), std::string::npos);
}
