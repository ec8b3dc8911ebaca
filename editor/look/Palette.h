#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's two colours. Everything drawn on the background is the foreground at one of three opacities:
// 1.0 (active, hovered, selected, modulated), 0.7 (a hovered toggle outline) and 0.5 (idle, outlines, tracks).
inline const juce::Colour backgroundColour { 0xFF111111 };
inline const juce::Colour foregroundColour { 0xFFF2F0E6 };

inline juce::Colour fg (float opacity)
{
    return foregroundColour.withAlpha (opacity);
}
