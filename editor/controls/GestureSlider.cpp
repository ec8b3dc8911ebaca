#include "editor/controls/GestureSlider.h"

GestureSlider::GestureSlider()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSliderSnapsToMousePosition (false);
}

void GestureSlider::setValueAsGesture (double newValue)
{
    if (gestureParameter != nullptr)
        gestureParameter->beginChangeGesture();

    setValue (newValue, juce::sendNotificationSync);

    if (gestureParameter != nullptr)
        gestureParameter->endChangeGesture();
}

void GestureSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
    {
        juce::Slider::mouseDown (event);
        return;
    }

    setValueAsGesture (resetValue);
}

void GestureSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
