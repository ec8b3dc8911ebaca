#include "tools/hostkit/HeadlessDisplay.h"

#include <cstdlib>

#include <X11/Xlib.h>

void prepareHeadlessDisplay()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    // Kept open until the process ends: an atom lives as long as the server, but a server with no other
    // client left resets and forgets it.
    static ::Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "KWM_WIN_DECORATION",
        "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_WIN_HINTS",
    };

    for (const auto* name : names)
        XInternAtom (display, name, False);

    XSync (display, False);
}
