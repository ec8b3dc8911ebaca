#pragma once

#include "editor/controls/ChoiceButton.h"
#include "editor/modulation/ModulationContext.h"

#include <memory>

// A labelled row around a ChoiceButton, with a short name of the current choice at the right and, for a
// modulation target, the assignment square. While modulated, the name shows the choice the LFOs select now.
class SwitchRow final : public juce::Component, private juce::Timer
{
public:
    SwitchRow (ParameterAccess parameters, const juce::String& parameterId, const juce::String& label,
               const ModulationContext* modulationContext, const juce::StringArray& valueNames);
    ~SwitchRow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The choice index the LFOs currently select, among count choices.
    int modulatedIndex (int count) const;

    ChoiceButton& getChoiceButton() noexcept { return button; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getParameterId() const noexcept { return parameterId; }
    juce::Component* getAssignSquare() const noexcept { return square.get(); }
    juce::Rectangle<int> getValueTextArea() const noexcept { return valueTextArea; }

    // Public so that tests can drive the 33 ms tick.
    void timerCallback() override;

private:
    bool isModulated() const;

    const juce::String label;
    const juce::String parameterId;
    const ModulationContext* const modulationContext;
    const juce::StringArray valueNames;

    ChoiceButton button;
    std::unique_ptr<juce::Component> square;
    juce::Rectangle<int> valueTextArea;
    bool wasModulated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchRow)
};
