#pragma once

#include "editor/controls/TypedFieldFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Where the keyboard focus goes after a press inside the editor. Left to the framework, a click on a control
// that takes no keys hands the focus to the first control of the page that does (the header's logo, a switch),
// and the next Return or arrow key changes that control instead of nothing. The focus stays with the pressed
// control when the control itself takes keys (a switch, a typed-value field), and otherwise goes to the home
// component (the editor), which answers only its undo keys.
class FocusAfterClick final : public juce::MouseListener
{
public:
    explicit FocusAfterClick (juce::Component& homeComponent) : home (homeComponent) {}

    void mouseDown (const juce::MouseEvent& event) override
    {
        // In a host, the window system may hand the keyboard back to the host's window just after this press.
        keeper.start();

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const auto* pressed = event.originalComponent;

        if (focused != nullptr && (focused == pressed || focused->isParentOf (pressed)))
            return;

        if (home.isShowing())
            home.grabKeyboardFocus();
    }

private:
    juce::Component& home;
    TypedFieldFocus::KeyboardKeeper keeper { home, TypedFieldFocus::editorKeepsKeyboardMilliseconds };

    JUCE_DECLARE_NON_COPYABLE (FocusAfterClick)
};
