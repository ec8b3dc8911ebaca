#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded light typeface at the given height. Heights used: 11 (buttons, values, text fields) and 12
// (row labels, menu items, list rows).
juce::Font uiFont (float height);

// The embedded typeface, or null when it could not be loaded (callers then draw with the default font).
juce::Typeface::Ptr getEmbeddedTypeface();
