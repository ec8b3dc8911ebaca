#pragma once

#include "editor/controls/FlatButton.h"
#include "editor/controls/GestureSlider.h"
#include "editor/controls/InlineValueEditor.h"
#include "editor/controls/ParameterAccess.h"

#include <memory>

// The rate of one LFO: a slider bound to the free rate in Hz, or in tempo sync to the division, with a unit
// button ("hz" / "bpm") that switches between the two. Follows the host's automation of Sync within a tick.
class LfoRateRow final : public juce::Component, private juce::Timer
{
public:
    LfoRateRow (ParameterAccess parameters, int lfoNumber, const juce::String& label);
    ~LfoRateRow() override;

    void setSyncMode (bool sync);
    bool isSyncMode() const noexcept { return syncMode; }

    // "12.3" and "2.50" for free rates, the division's name ("1/4") in sync.
    juce::String formatRateText();

    // Opens the typed-value field: a rate in hz, or in sync the division as the row shows it ("1/16").
    void openRateEditor();
    bool isEditingValue() const noexcept { return valueEditor.isOpen(); }
    InlineValueEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    GestureSlider& getSlider() noexcept { return slider; }
    FlatButton& getUnitButton() noexcept { return unitButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // A double-click on the rate text opens the same field as one on the slider.
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // Public so that tests can drive the 33 ms tick.
    void timerCallback() override;

private:
    void toggleSync();
    bool readSync() const;
    void followSyncParameter();

    const juce::String label;
    const ParameterAccess state;
    const juce::String rateId, syncId, divisionId;
    bool syncMode = false;
    bool dragging = false;

    GestureSlider slider;
    FlatButton unitButton { "hz" };
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    ValueEditorSlot valueEditor;
    juce::Rectangle<int> valueArea, fieldArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoRateRow)
};
