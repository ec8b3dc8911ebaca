#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Turns the user's own parameter edits into undo steps. An edit is what happens between a change gesture's
// begin and end on the message thread (a drag, a reset, a typed value, a click on a switch); its undo step
// holds the value before and after. Host automation arrives without our gestures and is never recorded, so
// undoing an edit never reverts an automated parameter, and automation never keeps a step open.
class UserEditRecorder
{
public:
    static constexpr int maxParameters = 128;

    UserEditRecorder (juce::UndoManager& undoManager, juce::AudioProcessor& processor);

    void gestureBegan (int parameterIndex);

    // Records the edit the gesture made, if it changed the value. Returns true when a step was recorded.
    bool gestureEnded (int parameterIndex);

private:
    juce::AudioProcessorParameter* parameterAt (int index) const;

    juce::UndoManager& undoManager;
    juce::AudioProcessor& processor;
    std::array<float, maxParameters> valueAtGestureStart {};
    std::array<bool, maxParameters> gestureOpen {};

    // Set while an undo or redo moves a parameter: its own gesture is not a new edit.
    bool applyingHistory = false;

    class ParameterEditAction;
};
