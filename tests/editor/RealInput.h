#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <initializer_list>

// A person's mouse and keyboard on the test's X server. The XTEST extension makes the server itself produce the
// events, so they come back to the framework through its X event loop like any user's, with its hit-testing,
// its mouse-button and double-click bookkeeping and its keyboard focus rules. Positions are screen pixels.
class RealInput
{
public:
    RealInput();
    ~RealInput();

    bool isAvailable() const noexcept { return display != nullptr; }

    enum Button { left = 1, middle = 2, right = 3 };

    void moveTo (juce::Point<int> screenPosition);
    void press (Button button);
    void release (Button button);
    void click (juce::Point<int> screenPosition, Button button = left);

    // Presses at from, moves to to in a few steps as a hand does, and releases there.
    void drag (juce::Point<int> from, juce::Point<int> to);

    // Taps a key (an X key symbol, XK_Return...) with the modifier keys (XK_Control_L...) held down.
    void tapKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifiers = {});

    // Lets the framework take and handle what the server sent it.
    static void handleEventsFor (int milliseconds);

    RealInput (const RealInput&) = delete;
    RealInput& operator= (const RealInput&) = delete;

private:
    void send();
    void key (unsigned long keySymbol, bool down);

    Display* display = nullptr;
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
