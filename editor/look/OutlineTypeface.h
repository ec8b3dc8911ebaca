#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A typeface drawn from the TrueType outlines of a face in memory, read by our own code and scaled as the
// framework scales a face it reads through FreeType on Linux: the same glyph shapes, advances and ascent, so text
// is laid out and drawn alike on every platform.
//
// Windows needs it: there the framework hands a face in memory to GDI, which finds faces by name (an installed
// font of the same name may be drawn instead) and scales them by other metrics (the face's text comes out about a
// tenth smaller than on Linux). Nothing here is registered with the system, so nothing can stand in for it.
//
// A character the face has no glyph for is drawn from the face fallbackFor gives for it, at the same height and on
// the same baseline; without one (or when fallbackFor is empty) it is the face's own missing glyph, a box.
using FallbackFaceLookup = std::function<juce::Typeface::Ptr (juce::juce_wchar)>;

// Null when the data is not a single TrueType face with the tables this needs. The data must outlive the typeface
// (glyphs are read on first use).
juce::Typeface::Ptr createOutlineTypeface (const void* faceData, size_t size, const juce::String& name,
                                           FallbackFaceLookup fallbackFor = {});
