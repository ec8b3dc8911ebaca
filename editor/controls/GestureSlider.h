#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The slider inside every value row. A right-click resets it to the parameter's default inside one change
// gesture; a double-click asks the owner to open a typed-value field. Dragging, the wheel and the keyboard are
// the framework's. A press does not jump the value to the pointer: a drag moves it relative to where it
// started, so the two presses of a double-click leave the value, the parameter and the undo history alone.
class GestureSlider : public juce::Slider
{
public:
    GestureSlider();

    std::function<void()> onDoubleClick;
    double resetValue = 0.0;
    juce::RangedAudioParameter* gestureParameter = nullptr;

    // Sets the value inside one change gesture of gestureParameter (when there is one), as a user's edit.
    void setValueAsGesture (double newValue);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureSlider)
};
