#include "tests/editor/RealInput.h"

#include <X11/extensions/XTest.h>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Long enough for the server to send and the framework to handle one action's events on a loaded machine.
    constexpr int settleMilliseconds = 40;
}

RealInput::RealInput() : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (display != nullptr && ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

RealInput::~RealInput()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void RealInput::handleEventsFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void RealInput::send()
{
    XSync (display, False);
    handleEventsFor (settleMilliseconds);
}

void RealInput::moveTo (juce::Point<int> p)
{
    XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
    send();
}

void RealInput::press (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    send();
}

void RealInput::release (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    send();
}

void RealInput::click (juce::Point<int> p, Button button)
{
    moveTo (p);
    press (button);
    release (button);
}

void RealInput::drag (juce::Point<int> from, juce::Point<int> to)
{
    moveTo (from);
    press (left);

    constexpr int steps = 6;

    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);

    release (left);
}

void RealInput::key (unsigned long keySymbol, bool down)
{
    XTestFakeKeyEvent (display, XKeysymToKeycode (display, (KeySym) keySymbol), down ? True : False, CurrentTime);
}

void RealInput::tapKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifiers)
{
    for (auto m : modifiers)
        key (m, true);

    key (keySymbol, true);
    key (keySymbol, false);

    for (auto m : modifiers)
        key (m, false);

    send();
}
