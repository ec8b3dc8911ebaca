#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Counts what asks a component (or anything inside it) to repaint: every repaint of a visible child reaches the
// top component's cached image, which this is. The component owns it; it draws nothing, so use it only where
// repaints are counted, not looked at.
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->repaints = 0;   // attaching one repaints once
        return *counter;
    }

    int repaints = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}

private:
    RepaintCounter() = default;
};
