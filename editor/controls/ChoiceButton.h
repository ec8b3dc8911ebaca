#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A choice parameter as one outlined box: a click steps to the next choice (wrapping), a right-click selects
// the default. The list never pops up from the mouse; the keyboard works as in any combo box.
class ChoiceButton final : public juce::ComboBox
{
public:
    ChoiceButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~ChoiceButton() override;

    int defaultIndex = 0;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void childrenChanged() override;

    // Selects the next choice, wrapping; a click does this.
    void stepToNextChoice();

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void selectIndex (int index);

    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButton)
};
