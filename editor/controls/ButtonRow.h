#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Places components side by side in area, 6 pixels apart, 2 pixels in from its top and bottom, sharing the
// width so that no two differ by more than a pixel.
void layoutButtonRow (juce::Rectangle<int> area, const std::vector<juce::Component*>& components);
