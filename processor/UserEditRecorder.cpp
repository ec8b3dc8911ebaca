#include "processor/UserEditRecorder.h"

#include <functional>

namespace
{
    // Exact comparison on purpose: any change at all is an edit.
    bool sameValue (float a, float b) { return std::equal_to<float>() (a, b); }
}

class UserEditRecorder::ParameterEditAction final : public juce::UndoableAction
{
public:
    ParameterEditAction (juce::AudioProcessorParameter& p, float before, float after, bool& applyingFlag)
        : parameter (p), valueBefore (before), valueAfter (after), applying (applyingFlag)
    {
    }

    // The edit has happened when the step is recorded; performing it again (a redo) sets the value it left.
    bool perform() override { apply (valueAfter); return true; }
    bool undo() override    { apply (valueBefore); return true; }
    int getSizeInUnits() override { return (int) sizeof (*this); }

    // Two edits of one parameter in one step undo as one.
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override
    {
        if (auto* later = dynamic_cast<ParameterEditAction*> (next); later != nullptr && &later->parameter == &parameter)
            return new ParameterEditAction (parameter, valueBefore, later->valueAfter, applying);

        return nullptr;
    }

private:
    void apply (float value)
    {
        if (sameValue (parameter.getValue(), value))
            return;

        // Hosts record the move as an edit of the user's, so it is bracketed like one.
        const juce::ScopedValueSetter<bool> marking (applying, true);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();
    }

    juce::AudioProcessorParameter& parameter;
    const float valueBefore, valueAfter;
    bool& applying;
};

UserEditRecorder::UserEditRecorder (juce::UndoManager& um, juce::AudioProcessor& p) : undoManager (um), processor (p) {}

juce::AudioProcessorParameter* UserEditRecorder::parameterAt (int index) const
{
    if (! juce::isPositiveAndBelow (index, maxParameters) || ! juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;

    return processor.getParameters()[index];
}

void UserEditRecorder::gestureBegan (int index)
{
    if (applyingHistory)
        return;

    if (auto* parameter = parameterAt (index))
    {
        valueAtGestureStart[(size_t) index] = parameter->getValue();
        gestureOpen[(size_t) index] = true;
    }
}

bool UserEditRecorder::gestureEnded (int index)
{
    if (applyingHistory)
        return false;

    auto* parameter = parameterAt (index);

    if (parameter == nullptr || ! std::exchange (gestureOpen[(size_t) index], false))
        return false;

    const auto before = valueAtGestureStart[(size_t) index];
    const auto after = parameter->getValue();

    if (sameValue (before, after))
        return false;

    return undoManager.perform (new ParameterEditAction (*parameter, before, after, applyingHistory));
}
