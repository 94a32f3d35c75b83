/*
 * Runs the screenshot subcommand: it parses its flags, loads the module, creates a plug-in
 * instance, and can switch one parameter to 0 first. It then opens the editor in a ViewWindow,
 * services the run loop for a second while the view paints, captures the window and writes it as a
 * PNG. It returns 2 for bad usage, 1 for any failure and 0 once the file is written.
 */
#include "ScreenshotCommand.h"
#include "PluginInstance.h"
#include "PngFile.h"
#include "ViewWindow.h"

#include <cstdio>
#include <string>

namespace host
{
namespace
{
constexpr Vst::ParamID onParameterId = 0x00000DDF;

// Turns an open() result into the text printed after "could not open the window"; "?" covers a
// value outside the enum.
const char* describe (ViewWindow::Result result)
{
    switch (result)
    {
        case ViewWindow::Result::opened:          return "opened";
        case ViewWindow::Result::noDisplay:       return "no X display (set DISPLAY, or run under xvfb-run)";
        case ViewWindow::Result::noView:          return "the plug-in gave no view";
        case ViewWindow::Result::platformRefused: return "the view does not take an X11 window";
        case ViewWindow::Result::attachFailed:    return "the view did not attach to the window";
    }
    return "?";
}
} // namespace

int screenshotCommand (int argc, char** argv)
{
    std::string bundle = defaultBundlePath(), out = "window.png";
    bool off = false;

    // Scanning starts at argv[2] because argv[1] is the subcommand name; a --bundle or --out with
    // no following value falls to the usage branch.
    for (int i = 2; i < argc; ++i)
    {
        const std::string key = argv[i];
        if (key == "--off")
            off = true;
        else if ((key == "--bundle" || key == "--out") && i + 1 < argc)
            (key == "--bundle" ? bundle : out) = argv[++i];
        else
        {
            std::fputs ("usage: velmora-host screenshot [--bundle PATH] [--out FILE] [--off]\n", stderr);
            return 2;
        }
    }

    std::string error;
    auto module = VstModule::load (bundle, error);
    if (module == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    HostContext context;
    PluginInstance plugin (*module, context);
    if (! plugin.isValid())
    {
        std::fputs ("could not create the audio component and controller\n", stderr);
        return 1;
    }

    // The change is made before the view is created, so the editor opens on the changed state.
    if (off)
        plugin.setParameter (onParameterId, 0.0);

    RgbImage image;
    {
        // The inner scope destroys the window, detaching the view and closing the display, before
        // the PNG is written; only the captured image leaves it.
        ViewWindow window (*plugin.getController());
        if (const auto result = window.open(); result != ViewWindow::Result::opened)
        {
            std::fprintf (stderr, "could not open the window: %s\n", describe (result));
            return 1;
        }

        // Give the plug-in time to paint, servicing its events meanwhile.
        window.runLoop().runFor (1000);
        image = window.capture();
    }

    if (! writePng (out, image))
    {
        std::fprintf (stderr, "could not write %s\n", out.c_str());
        return 1;
    }

    std::printf ("saved the %d by %d window to %s\n", image.width, image.height, out.c_str());
    return 0;
}
} // namespace host
