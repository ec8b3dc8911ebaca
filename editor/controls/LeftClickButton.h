#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of every button of ours. The framework's button fires on any mouse button, so a right-click (which
// users try on everything, expecting a reset) would press it: "delete" or "rename" at a right-click is a lost
// preset. Only a left press counts here; others are ignored from press to release. A click leaves the keyboard
// focus where it was, so a Return after a click cannot press the button a second time; the keyboard still
// reaches every button through the focus order.
class LeftClickButton : public juce::Button
{
public:
    explicit LeftClickButton (const juce::String& buttonText);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool pressIsLeft = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeftClickButton)
};
