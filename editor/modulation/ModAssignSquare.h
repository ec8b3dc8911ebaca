#pragma once

#include "editor/modulation/ModulationContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small square at the right end of a modulatable row: filled while any LFO modulates the row's parameter.
// A click of the left button opens the assignment popup next to it.
class ModAssignSquare final : public juce::Component
{
public:
    ModAssignSquare (const ModulationContext& context, const juce::String& parameterId, const juce::String& label);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Opens the popup through the nearest popup host above this square; does nothing without one.
    void openPopup();

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const ModulationContext& context;
    const juce::String parameterId, label;
    bool pressIsLeft = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModAssignSquare)
};
