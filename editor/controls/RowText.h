#pragma once

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

// The two texts of every labelled row: the label, left, at full opacity in the larger size; the value, right,
// in the smaller size at the opacity the row chooses (full while modulated, half otherwise).
inline void drawRowLabel (juce::Graphics& g, const juce::String& label, juce::Rectangle<int> area)
{
    g.setColour (fg (1.0f));
    g.setFont (uiFont (12.0f));
    g.drawText (label, area, juce::Justification::centredLeft, true);
}

inline void drawRowValue (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float opacity)
{
    g.setColour (fg (opacity));
    g.setFont (uiFont (11.0f));
    g.drawText (text, area, juce::Justification::centredRight, true);
}
