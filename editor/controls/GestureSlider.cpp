/*
 * Decides at the press who handles it: right-clicks and two-position sliders are answered here at
 * once, everything else goes to the framework's slider. pressAnsweredHere carries that decision on
 * to the drag and the release. Both answers set the value through setValueAsGesture.
 */
#include "editor/controls/GestureSlider.h"

#include <utility>

GestureSlider::GestureSlider()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSliderSnapsToMousePosition (false);
}

void GestureSlider::setValueAsGesture (double newValue)
{
    if (gestureParameter != nullptr)
        gestureParameter->beginChangeGesture();

    // Synchronous, so listeners hear the change before the gesture is closed.
    setValue (newValue, juce::sendNotificationSync);

    if (gestureParameter != nullptr)
        gestureParameter->endChangeGesture();
}

bool GestureSlider::hasTwoPositions() const
{
    const auto interval = getInterval();
    // A range of 0 to 1 in steps of 1 counts as two positions; an interval of 0 means continuous.
    return interval > 0.0 && juce::approximatelyEqual (getRange().getLength(), interval);
}

void GestureSlider::resized()
{
    juce::Slider::resized();

    // The framework moves the full range over 250 pixels of drag whatever the track's length: on our short
    // tracks the thumb lagged behind the pointer. The track is the look-and-feel's, the same the thumb is
    // drawn along.
    const auto track = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    // At least 1, because the track may have no length yet and the sensitivity must be positive.
    setMouseDragSensitivity (juce::jmax (1, isVertical() ? track.getHeight() : track.getWidth()));
}

void GestureSlider::mouseDown (const juce::MouseEvent& event)
{
    pressAnsweredHere = event.mods.isRightButtonDown() || hasTwoPositions();

    if (! pressAnsweredHere)
    {
        juce::Slider::mouseDown (event);
        return;
    }

    if (event.mods.isRightButtonDown())
    {
        setValueAsGesture (resetValue);
        return;
    }

    const auto range = getRange();
    // On a 0 to 1 switch the midpoint is 0.5, so 1 flips to 0 and 0 to 1.
    setValueAsGesture (getValue() >= range.getStart() + range.getLength() * 0.5 ? range.getStart() : range.getEnd());
}

void GestureSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressAnsweredHere)
        juce::Slider::mouseDrag (event);
}

void GestureSlider::mouseUp (const juce::MouseEvent& event)
{
    if (! std::exchange (pressAnsweredHere, false))
        juce::Slider::mouseUp (event);
}

void GestureSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
