/*
 * Sends synthetic pointer and key events to the X server and waits after them for the receiver to
 * react. Gestures such as click, drag and key are built from smaller steps that share one display
 * connection and go through flush, which syncs with the server and then runs the settle function.
 * Check isAvailable before sending anything: the connection is null when no server or no XTEST
 * extension was found.
 */
#include "tests/realinput/XTestInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
    // Long enough for a component to handle an event and repaint; well inside the framework's double-click time.
    constexpr int afterEvent = 30;
    constexpr int dragStepPixels = 6;
}

XTestInput::XTestInput (std::function<void (int)> settleFunction) : settle (std::move (settleFunction))
{
    display = XOpenDisplay (nullptr);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Without the extension the connection is closed and nulled, so isAvailable reports false and
    // the destructor does not close it a second time.
    if (display != nullptr && ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

XTestInput::~XTestInput()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XTestInput::flush (int settleMilliseconds)
{
    // XSync returns once the server has processed the requests sent so far. Settling first would
    // spend the wait on an event still sitting in Xlib's output buffer.
    XSync (display, False);

    if (settle)
        settle (settleMilliseconds);
}

void XTestInput::moveTo (int x, int y)
{
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    flush (afterEvent);
}

void XTestInput::press (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    flush (afterEvent);
}

void XTestInput::release (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    flush (afterEvent);
}

void XTestInput::click (int x, int y, Button button)
{
    moveTo (x, y);
    press (button);
    release (button);
    // A second click here within the double-click time would count as one: let that time pass.
    settle (450);
}

void XTestInput::doubleClick (int x, int y)
{
    moveTo (x, y);
    // Only the 30 ms waits inside press and release separate the two clicks, which keeps them
    // within the double-click time.
    press (left);
    release (left);
    press (left);
    release (left);
    settle (100);
}

void XTestInput::drag (int fromX, int fromY, int toX, int toY, Button button)
{
    moveTo (fromX, fromY);
    press (button);

    const auto distance = std::max (std::abs (toX - fromX), std::abs (toY - fromY));
    // The longer axis sets the count: 100 across and 40 down gives 100 / 6 = 16 steps. A move of
    // under 6 pixels still gets one.
    const auto steps = std::max (1, distance / dragStepPixels);

    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step, i == steps, land exactly on the end
        // point.
        XTestFakeMotionEvent (display, -1, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, CurrentTime);
        flush (10);
    }

    release (button);
    settle (450);
}

void XTestInput::keyByName (const std::string& name, bool down)
{
    static const std::pair<const char*, const char*> aliases[] = {
        { "ctrl", "Control_L" }, { "shift", "Shift_L" }, { "alt", "Alt_L" },
    };

    auto keysymName = name;

    for (const auto& [alias, real] : aliases)
        if (name == alias)
            keysymName = real;

    const auto keysym = XStringToKeysym (keysymName.c_str());
    const auto keycode = XKeysymToKeycode (display, keysym);

    if (keycode != 0)
        XTestFakeKeyEvent (display, keycode, down ? True : False, CurrentTime);
}

void XTestInput::key (const std::string& chord)
{
    std::vector<std::string> names;
    std::stringstream parts (chord);

    for (std::string part; std::getline (parts, part, '+');)
        names.push_back (part);

    for (const auto& name : names)
    {
        keyByName (name, true);
        flush (5);
    }

    // Releasing in reverse keeps the modifiers down around the key: ctrl+z goes ctrl down, z down,
    // z up, ctrl up.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
    {
        keyByName (*it, false);
        flush (5);
    }

    flush (afterEvent);
}

void XTestInput::typeCharacter (char c)
{
    // Latin-1 keysyms are the characters themselves.
    const auto keysym = (KeySym) (unsigned char) c;
    const auto keycode = XKeysymToKeycode (display, keysym);

    if (keycode == 0)
        return;

    // Compares with what the key gives unshifted: 'A' and 'a' share a key whose first level is
    // 'a', so only 'A' gets Shift around it.
    const auto needsShift = XkbKeycodeToKeysym (display, keycode, 0, 0) != keysym;
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    if (needsShift)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);

    XTestFakeKeyEvent (display, keycode, True, CurrentTime);
    XTestFakeKeyEvent (display, keycode, False, CurrentTime);

    if (needsShift)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);

    flush (15);
}

void XTestInput::type (const std::string& text)
{
    for (const auto c : text)
        typeCharacter (c);

    flush (afterEvent);
}
