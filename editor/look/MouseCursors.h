#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives every descendant of the component the cursor, except scroll bars and everything inside them, which
// keep the ordinary arrow.
void applyCursorToDescendants (juce::Component& component, const juce::MouseCursor& cursor);
