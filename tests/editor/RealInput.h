#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/realinput/XTestInput.h"

#include <initializer_list>

// A person's mouse and keyboard on the test's X server (XTEST, as the real-input tests drive the built module),
// for editors opened in this process: every event is handled by this process's own message loop. Positions are
// screen pixels.
class RealInput
{
public:
    RealInput();

    bool isAvailable() const noexcept { return hands.isAvailable(); }

    enum Button { left = XTestInput::left, middle = XTestInput::middle, right = XTestInput::right };

    void moveTo (juce::Point<int> p) { hands.moveTo (p.x, p.y); }
    void press (Button button) { hands.press ((XTestInput::Button) button); }
    void release (Button button) { hands.release ((XTestInput::Button) button); }
    void click (juce::Point<int> p, Button button = left) { hands.click (p.x, p.y, (XTestInput::Button) button); }

    // Presses at from, moves to to in small steps as a hand does, and releases there.
    void drag (juce::Point<int> from, juce::Point<int> to) { hands.drag (from.x, from.y, to.x, to.y); }

    // Taps a key (an X key symbol, XK_Return...) with the modifier keys (XK_Control_L...) held down.
    void tapKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifiers = {});

    // Lets the framework take and handle what the server sent it.
    static void handleEventsFor (int milliseconds);

private:
    XTestInput hands;
};

// The point of a component's local area as a pixel on the screen, through every scale in between.
inline juce::Point<int> onScreen (const juce::Component& component, juce::Point<float> local)
{
    return component.localPointToGlobal (local).roundToInt();
}

inline juce::Point<int> centreOnScreen (const juce::Component& component)
{
    return onScreen (component, component.getLocalBounds().toFloat().getCentre());
}
