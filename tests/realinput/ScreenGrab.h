#pragma once

#include <juce_graphics/juce_graphics.h>

// What the screen shows: an embedded plug-in window draws into its own X window, which a host's snapshot of
// its component does not see, so the pictures are taken from the X server's root window.
namespace ScreenGrab
{
    // The area of the screen as an RGB image; an empty image without an X server.
    juce::Image grab (juce::Rectangle<int> screenArea);

    // Writes a PNG; the folder is created when needed.
    void save (const juce::Image& image, const juce::File& file);

    // Pixels drawn in the editor's cream at half opacity or more (text, outlines, thumbs) within an area of an
    // image.
    int countForeground (const juce::Image& image, juce::Rectangle<int> area);

    // The smallest rectangle holding every pixel of the area that differs between two images; empty when none does.
    juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

    // Pixels of the area that differ between two images of the same size by more than a rounding error.
    int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);
}
