#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of every field the user types into: the palette's colours, a 2-pixel border, centred text in the
// small font, and all text selected on focus so typing replaces it.
void applyTextEntryStyle (juce::TextEditor& editor);
