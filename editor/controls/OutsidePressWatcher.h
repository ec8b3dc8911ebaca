#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Reports every mouse press that lands anywhere but on one component (a typed field) or inside it, whatever was
// pressed and whether or not that wants the keyboard. The framework moves the keyboard focus only to a component
// that wants it, so a press on a slider or on a page's background leaves an open field focused and open: its
// focus loss cannot be what ends it.
//
// The report comes while the press is being delivered, right after the pressed component's own mouseDown (the
// framework calls listeners of the whole desktop then), before its release and before anything posted is handled.
// The press that opens the field is never reported, even when the field opens inside it.
class OutsidePressWatcher final : private juce::MouseListener
{
public:
    explicit OutsidePressWatcher (juce::Component& watched);
    ~OutsidePressWatcher() override;

    // Called at most once per press; may stop the watcher, or destroy the watched component's owner, from inside.
    std::function<void()> onPressOutside;

    void start();
    void stop();
    bool isWatching() const noexcept { return watching; }

private:
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& watched;
    bool watching = false;
    int pressCountAtStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutsidePressWatcher)
};
