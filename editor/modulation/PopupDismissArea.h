#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Lies over the whole window while a popup is open, with a hole where the popup is: a press anywhere outside the
// popup (the pages, the margins a host's window shape leaves around them, the resize corner) closes it and
// reaches nothing else. It replaces a modal state, which would let the framework route the closing click and
// other instances' keys in ways this editor does not control.
class PopupDismissArea final : public juce::Component
{
public:
    PopupDismissArea() { setInterceptsMouseClicks (true, false); }

    std::function<void()> onDismiss;

    // The popup whose area lets presses through to it; it may live in another, scaled, parent.
    void setPopup (juce::Component* newPopup) { popup = newPopup; }

    bool hitTest (int x, int y) override
    {
        if (auto* p = popup.getComponent())
            return ! p->getLocalBounds().toFloat().contains (p->getLocalPoint (this, juce::Point<float> ((float) x, (float) y)));

        return true;
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onDismiss)
            onDismiss();
    }

private:
    juce::Component::SafePointer<juce::Component> popup;
};
