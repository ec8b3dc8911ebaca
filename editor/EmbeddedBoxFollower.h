#pragma once

#include "platform/Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Fills the box a host embedded the editor's window in, for hosts that size that box but not our window. Ardour
// gives an LV2 editor a box as wide as its own toolbar (392 pixels for our 360) and, when the editor is opened
// again after the user resized it, the size the box had then; it never tells the editor. Our window would sit in
// a corner of the box beside an empty strip. So the box is looked at a few times a second, and the editor takes
// its size whenever the two differ (its content stays whole and centred). Where the host sizes our window with
// its box, as the framework's hosts and jalv do, the two never differ and nothing happens.
class EmbeddedBoxFollower final : private juce::Timer
{
public:
    explicit EmbeddedBoxFollower (juce::Component& editorToFollow) : editor (editorToFollow) {}
    ~EmbeddedBoxFollower() override { stopTimer(); }

    void start() { startTimer (250); }

private:
    void timerCallback() override
    {
        const auto embedding = platform::EditorWindowSystem::embeddingOf (editor);

        if (! embedding.has_value() || editor.getWidth() <= 0 || editor.getHeight() <= 0
            || embedding->windowWidth <= 0 || embedding->windowHeight <= 0
            || embedding->hostBoxWidth <= 0 || embedding->hostBoxHeight <= 0
            || (embedding->windowWidth == embedding->hostBoxWidth && embedding->windowHeight == embedding->hostBoxHeight))
            return;

        // The window system's pixels per editor unit, read off our own window.
        const auto pixelsPerUnitX = (double) embedding->windowWidth / editor.getWidth();
        const auto pixelsPerUnitY = (double) embedding->windowHeight / editor.getHeight();
        editor.setSize (juce::roundToInt (embedding->hostBoxWidth / pixelsPerUnitX),
                        juce::roundToInt (embedding->hostBoxHeight / pixelsPerUnitY));
    }

    juce::Component& editor;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedBoxFollower)
};
