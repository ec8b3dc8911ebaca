#pragma once

#include "editor/controls/GestureSlider.h"
#include "editor/controls/InlineValueEditor.h"
#include "editor/controls/SquareToggle.h"
#include "editor/modulation/DirectionButton.h"
#include "editor/modulation/ModulationContext.h"
#include "modulation/ModTargets.h"

#include <array>
#include <memory>

// The assignments of one target to the four LFOs: per LFO an on/off toggle, a depth with its percentage, the
// direction, and a dot showing how far the LFO pushes right now. Every change is written into the state at once
// (and can be undone); changes made elsewhere (undo, a loaded preset) show within a tick.
class ModAssignPopup final : public juce::Component, private juce::Timer
{
public:
    static constexpr int width = 240;
    static constexpr int height = 138;

    ModAssignPopup (const ModulationContext& context, const juce::String& parameterId, const juce::String& label);
    ~ModAssignPopup() override;

    struct Row
    {
        SquareToggle toggle;
        GestureSlider depth;
        DirectionButton direction;
        ValueEditorSlot valueEditor;
        juce::Rectangle<int> labelArea, percentArea;
    };

    Row& getRow (int lfoNumber) noexcept { return *rows[(size_t) lfoNumber - 1]; }
    void openDepthEditor (int lfoNumber);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // Public so that tests can drive the 33 ms tick.
    void timerCallback() override;

private:
    const ModTarget& target() const;
    void write (const juce::Identifier& property, const juce::var& value);

    const ModulationContext& context;
    const int targetIndex;
    const juce::String label;
    juce::Rectangle<int> titleArea;
    std::array<std::unique_ptr<Row>, 4> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModAssignPopup)
};
