#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Lies under an open popup and over everything else of the editor: a press anywhere outside the popup closes it
// and reaches nothing else. It replaces a modal state, which would let the framework route the closing click
// and other instances' keys in ways this editor does not control.
class PopupDismissArea final : public juce::Component
{
public:
    PopupDismissArea() { setInterceptsMouseClicks (true, false); }

    std::function<void()> onDismiss;

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onDismiss)
            onDismiss();
    }
};
