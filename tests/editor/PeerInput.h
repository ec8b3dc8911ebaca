#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// A hand on the mouse and the keyboard of a window of this process. Every event goes to the window's peer, as
// the window system's event loop hands it over, so the framework finds the component under the pointer, moves
// the keyboard focus by its own rules and delivers to listeners in its own order, as it does for a person.
// Positions are given on a component and converted through every transform up to the window.
class PeerInput
{
public:
    explicit PeerInput (juce::Component& windowToDrive) : window (windowToDrive) {}

    // Lets the window handle what is pending (posted messages, the window system's replies) for a while.
    static void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // The pointer goes to a point of a component (its centre when none is given), then a button goes down and up.
    // Nothing pending is handled in between: what a press does, it has done when this returns.
    void click (juce::Component& target, juce::Point<int> where, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto position = window.getLocalPoint (&target, where.toFloat());
        send (position, {});
        send (position, button);
        send (position, {});
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    void doubleClick (juce::Component& target)
    {
        click (target);
        click (target);
    }

    // Printable characters, one key at a time, to whatever has the keyboard focus.
    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress ((int) c, {}, c));
    }

    void key (const juce::KeyPress& press)
    {
        peer().handleKeyPress (press);
    }

private:
    juce::ComponentPeer& peer() const
    {
        if (auto* p = window.getPeer())
            return *p;

        throw std::runtime_error ("the window is not on the desktop");
    }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
    }

    juce::Component& window;
};
