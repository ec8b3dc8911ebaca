#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The slider inside every value row. A right-click resets it to the parameter's default inside one change
// gesture; a double-click asks the owner to open a typed-value field. Dragging, the wheel and the keyboard are
// the framework's. A press does not jump the value to the pointer: a drag moves it relative to where it
// started, so the two presses of a double-click leave the value, the parameter and the undo history alone.
// The drag covers the full range over the track's own width, so the thumb stays under the pointer at every
// window scale and on tracks of every length. A slider of two positions is a switch: a click flips it.
class GestureSlider : public juce::Slider
{
public:
    GestureSlider();

    std::function<void()> onDoubleClick;
    double resetValue = 0.0;
    juce::RangedAudioParameter* gestureParameter = nullptr;

    // Sets the value inside one change gesture of gestureParameter (when there is one), as a user's edit.
    void setValueAsGesture (double newValue);

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    bool hasTwoPositions() const;

    // Set while a press that this class answered itself (a reset, a flip) is held: the framework's drag must
    // not see its drag or its release, or it would move the value from a drag it never started.
    bool pressAnsweredHere = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureSlider)
};
