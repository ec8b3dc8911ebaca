#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard with the field the user is typing into when the window system takes the focus away and
// gives it back. Hosted in a DAW on a desktop, a click moves the X focus to the host's own window; the framework
// remembers which component had the focus at that moment (the editor: every press hands the focus back to it),
// the field then asks for the focus, and when the X focus comes back the framework restores the remembered
// component without telling the field. Keys would reach the editor, not the field: digits, Return and Escape
// would do nothing and the field would stay open. So whenever the focus comes back to the editor while a field
// is open, the field takes it.
//
// A field is open while it shows: every typed field of the editor (a value's, a name's) is shown only while it
// is being edited, and is hidden or removed when it commits or cancels.
namespace TypedFieldFocus
{
    inline juce::TextEditor* findOpenField (juce::Component& within)
    {
        for (auto* child : within.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isEnabled() && ! field->isReadOnly())
                return field;

            if (auto* field = findOpenField (*child))
                return field;
        }

        return nullptr;
    }

    // From the home component's focus callbacks, when it or one of its components gained the focus.
    inline void handToOpenField (juce::Component& home)
    {
        if (auto* field = findOpenField (home); field != nullptr && field->isShowing() && ! field->hasKeyboardFocus (false))
            field->grabKeyboardFocus();
    }
}
