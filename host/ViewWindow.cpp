/*
 * Hosts the plug-in's editor view in a top-level X11 window and lets a caller read back and click
 * what it shows. The constructor asks the controller for the view. open() connects to the display,
 * creates a window of the view's size and attaches the view with this object as its frame. The
 * caller then runs the run loop, whose idle hook drains X events, and the destructor detaches the
 * view before destroying the window. X errors are counted by a process-wide handler instead of
 * ending the process.
 */
#include "ViewWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>

namespace host
{
namespace
{
// Shared by every ViewWindow and never reset, so the count grows over the whole process.
std::atomic<int> errorCount { 0 };

// Returning 0 lets Xlib carry on after the error.
int countError (Display*, XErrorEvent*)
{
    ++errorCount;
    return 0;
}

// Extracts one colour channel and scales it to 0..255 by shifting the mask down to its lowest set
// bit. With a mask of 0xF800 and a pixel of 0xF800 the shift is 11, the mask becomes 0x1F and the
// result is 31 * 255 / 31 = 255; an empty mask gives 0.
int channelOf (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return (int) (((pixel >> shift) & mask) * 255 / mask);
}
} // namespace

// Packs the three bytes at (x, y) as 0xRRGGBB; the point must lie inside the image.
uint32_t RgbImage::at (int x, int y) const
{
    const auto* p = pixels.data() + ((size_t) y * (size_t) width + (size_t) x) * 3;
    return (uint32_t) p[0] << 16 | (uint32_t) p[1] << 8 | p[2];
}

int ViewWindow::xErrorCount()
{
    return errorCount;
}

ViewWindow::ViewWindow (Vst::IEditController& c)
    : controller (c)
{
    // createView may give null, which open() reports as noView; Ptr adopts the returned reference.
    plugView = Ptr<IPlugView> (controller.createView (Vst::ViewType::kEditor));
}

ViewWindow::~ViewWindow()
{
    if (plugView)
    {
        // removed() only pairs with a successful attached(), and clearing the frame keeps the view
        // from calling back into this object.
        if (attached)
            plugView->removed();
        plugView->setFrame (nullptr);
        plugView.reset();
    }

    // Let the plug-in finish what its removal queued before the window goes.
    if (attached)
        loop.runFor (50);

    if (display != nullptr)
    {
        // The plug-in may have installed its own handler meanwhile, so counting is restored before
        // the requests that may fail.
        XSetErrorHandler (countError);
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }
}

ViewWindow::Result ViewWindow::open()
{
    if (! plugView)
        return Result::noView;

    // Both checks come before the display is opened, so these failures leave nothing to close.
    if (plugView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return Result::platformRefused;

    XSetErrorHandler (countError);
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return Result::noDisplay;

    ViewRect rect;
    plugView->getSize (&rect);
    viewSize = rect;

    const auto screen = DefaultScreen (display);
    // X refuses zero-sized windows, so each side is at least 1 pixel.
    window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                  (unsigned) std::max (1, rect.getWidth()), (unsigned) std::max (1, rect.getHeight()),
                                  0, 0, 0xff00ff);
    XStoreName (display, window, "Velmora");
    XMapWindow (display, window);
    // Flushes the requests so the window exists on the server before its id is handed to the view.
    XSync (display, False);

    // Drains and discards queued X events on each idle pass so the connection's queue does not
    // grow.
    loop.idle = [this]
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    };

    // The frame is set before attaching, so the view can ask for the run loop or a resize while it
    // attaches.
    plugView->setFrame (this);
    attached = plugView->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultTrue;

    // JUCE installs X error handlers of its own while it opens its display.
    XSetErrorHandler (countError);
    return attached ? Result::opened : Result::attachFailed;
}

tresult PLUGIN_API ViewWindow::queryInterface (const TUID iid, void** obj)
{
    // The frame and base interfaces return this object with a reference added; the run loop
    // interface is answered by loop, so the plug-in reaches it through its frame.
    if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        return loop.queryInterface (iid, obj);

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ViewWindow::resizeView (IPlugView* resized, ViewRect* newSize)
{
    // Only this window's own view may resize it; the X window follows at a minimum of 1 by 1, and
    // onSize's result is returned.
    if (resized == nullptr || newSize == nullptr || resized != plugView.get())
        return kInvalidArgument;

    viewSize = *newSize;
    if (display != nullptr)
        XResizeWindow (display, window, (unsigned) std::max (1, newSize->getWidth()),
                       (unsigned) std::max (1, newSize->getHeight()));
    return resized->onSize (newSize);
}

RgbImage ViewWindow::capture() const
{
    RgbImage result;
    if (display == nullptr)
        return result;

    // XSync makes the server handle queued drawing before the pixels are read.
    XSync (display, False);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);

    // From the root window: the plug-in's child window may have a visual of
    // its own, and the screen shows what a person sees.
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, attributes.root, 0, 0, &rootX, &rootY, &child);
    auto* image = XGetImage (display, attributes.root, rootX, rootY, (unsigned) attributes.width,
                             (unsigned) attributes.height, AllPlanes, ZPixmap);
    // Without a display or an image the result stays 0 by 0, which writePng rejects.
    if (image == nullptr)
        return result;

    result.width = attributes.width;
    result.height = attributes.height;
    result.pixels.resize ((size_t) (result.width * result.height * 3));

    auto* p = result.pixels.data();
    for (int y = 0; y < result.height; ++y)
    {
        for (int x = 0; x < result.width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            *p++ = (uint8_t) channelOf (pixel, image->red_mask);
            *p++ = (uint8_t) channelOf (pixel, image->green_mask);
            *p++ = (uint8_t) channelOf (pixel, image->blue_mask);
        }
    }
    XDestroyImage (image);
    return result;
}

bool ViewWindow::click (int x, int y)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Returns false without a display or the XTest extension.
    if (display == nullptr || ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        return false;

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // The point is given in window coordinates and moved into root coordinates for XTest.
    XTranslateCoordinates (display, window, attributes.root, x, y, &rootX, &rootY, &child);

    XTestFakeMotionEvent (display, XScreenNumberOfScreen (attributes.screen), rootX, rootY, CurrentTime);
    XSync (display, False);
    // The 30 ms of run loop lets the plug-in see the pointer arrive before button 1 is pressed and
    // released.
    loop.runFor (30);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
    return true;
}
} // namespace host
