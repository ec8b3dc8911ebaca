#pragma once

#include <juce_graphics/juce_graphics.h>

// A small stand-in for the font-options object of newer framework versions: a typeface and a height,
// turned into a juce::Font in one place. A missing typeface gives the framework's default font rather than a
// crash, because juce::Font reads the typeface it is given at once.
struct FontOptions
{
    juce::Typeface::Ptr typeface;
    float height = 14.0f;

    FontOptions withTypeface (juce::Typeface::Ptr t) const { auto copy = *this; copy.typeface = std::move (t); return copy; }
    FontOptions withHeight (float h) const                  { auto copy = *this; copy.height = h; return copy; }
};

inline juce::Font fontFromOptions (const FontOptions& options)
{
    const auto height = juce::jlimit (0.1f, 10000.0f, std::isfinite (options.height) ? options.height : 14.0f);

    if (options.typeface == nullptr)
        return juce::Font (height);

    return juce::Font (options.typeface).withHeight (height);
}
