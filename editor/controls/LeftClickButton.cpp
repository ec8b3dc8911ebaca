/*
 * Latches at press time whether the left button alone is down, and hands the later drag and
 * release to the framework's button only for such a press.
 */
#include "editor/controls/LeftClickButton.h"

#include <utility>

LeftClickButton::LeftClickButton (const juce::String& buttonText) : juce::Button (buttonText)
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void LeftClickButton::mouseDown (const juce::MouseEvent& event)
{
    pressIsLeft = event.mods.isLeftButtonDown() && ! event.mods.isRightButtonDown() && ! event.mods.isMiddleButtonDown();

    if (pressIsLeft)
        juce::Button::mouseDown (event);
}

void LeftClickButton::mouseDrag (const juce::MouseEvent& event)
{
    if (pressIsLeft)
        juce::Button::mouseDrag (event);
}

void LeftClickButton::mouseUp (const juce::MouseEvent& event)
{
    // Reading the latch also clears it, so one press gives at most one release.
    if (std::exchange (pressIsLeft, false))
        juce::Button::mouseUp (event);
}
