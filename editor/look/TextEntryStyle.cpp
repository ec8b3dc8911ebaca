/*
 * Sets up a text editor in one pass. The idle outline is half opaque and the focused one full, so
 * focus shows without a change of size.
 */
#include "editor/look/TextEntryStyle.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

void applyTextEntryStyle (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour);
    editor.setColour (juce::TextEditor::textColourId, foregroundColour);
    editor.setColour (juce::TextEditor::outlineColourId, fg (0.5f));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, foregroundColour);
    editor.setColour (juce::TextEditor::highlightColourId, fg (0.5f));
    editor.setColour (juce::CaretComponent::caretColourId, fg (0.5f));

    editor.setBorder (juce::BorderSize<int> (2));
    editor.setJustification (juce::Justification::centred);
    editor.setFont (uiFont (11.0f));
    // setFont covers text added later, so text already in the field is given the font here.
    editor.applyFontToAllText (uiFont (11.0f));
    editor.setSelectAllWhenFocused (true);
}
