#pragma once

#include "HostRunLoop.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace host
{
struct RgbImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // row by row, three bytes a pixel

    uint32_t at (int x, int y) const;  // 0xRRGGBB
};

// A window of the host's own on the X server, holding the plug-in's view the
// way a Linux DAW does: the view is attached as an X11 child window, and the
// frame offers the host's run loop, which must then be run (runLoop().runFor).
class ViewWindow final : public IPlugFrame,
                         private HostOwned<ViewWindow>
{
public:
    enum class Result { opened, noDisplay, noView, platformRefused, attachFailed };

    explicit ViewWindow (Vst::IEditController&);
    ~ViewWindow();

    Result open();

    IPlugView* view() const            { return plugView.get(); }
    HostRunLoop& runLoop()             { return loop; }
    ViewRect size() const              { return viewSize; }

    // What the screen shows of the window now.
    RgbImage capture() const;

    // A real left click at a point of the window, through the X server.
    bool click (int x, int y);

    // Errors that the X server reported to this process since it started:
    // without a window manager some of JUCE's requests fail, and Xlib's own
    // handler would end the process for them.
    static int xErrorCount();

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    tresult PLUGIN_API resizeView (IPlugView*, ViewRect* newSize) override;

private:
    friend struct HostOwned<ViewWindow>;

    Vst::IEditController& controller;
    HostRunLoop loop;
    Ptr<IPlugView> plugView;
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    ViewRect viewSize;
    bool attached = false;
};
} // namespace host
