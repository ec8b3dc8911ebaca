#pragma once

#include "editor/controls/ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// A choice parameter as one outlined box: a click steps to the next choice (wrapping), a right-click selects
// the default. The list never pops up from the mouse; the keyboard works as in any combo box.
class ChoiceButton final : public juce::ComboBox, private juce::ComboBox::Listener
{
public:
    ChoiceButton (ParameterAccess parameters, const juce::String& parameterId);
    ~ChoiceButton() override;

    int defaultIndex = 0;

    // Called once the user's choice (a click, a key, the list, an accessibility press) is in the parameter, in
    // the same undo step; never for a change that came from the parameter (automation, undo, a loaded state).
    std::function<void()> onUserChoice;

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
    void comboBoxChanged (juce::ComboBox*) override;
    void showParameterValue (float value);

    // The framework's combo-box attachment, with the user's choices told apart from the parameter's own moves.
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool showingParameterValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButton)
};
