#pragma once

#include "editor/controls/GestureSlider.h"
#include "editor/controls/OutsidePressWatcher.h"
#include "editor/controls/TypedFieldFocus.h"

#include <functional>
#include <memory>
#include <optional>

// A one-line field over a value row where a value is typed. Return, the focus moving to another of our
// components or a mouse press anywhere outside the field commits the typed value (clamped to the slider's range, inside one change gesture); Escape
// cancels. It finishes exactly once: after the first commit or cancel every later key, press or focus event is
// ignored. The window system taking the keyboard from our window leaves it open (see TypedFieldFocus).
class InlineValueEditor final : public juce::TextEditor
{
public:
    // Turns the typed text into a value of the target slider; nothing leaves the slider as it is.
    using Reader = std::function<std::optional<double> (const juce::String& typed)>;

    // Numbers in the unit the row shows (units as readTypedValue reads them), shown at valueScale times the
    // slider's value (100 for percentages).
    static Reader readsNumbersIn (const juce::String& shownUnit, double valueScale);

    // As readsNumbersIn, and numbers typed with a unit of otherUnit's family too ("12 st" into a row shown in
    // percent), worth otherUnitsPerValue per unit of the slider's value.
    static Reader readsNumbersIn (const juce::String& shownUnit, double valueScale,
                                  const juce::String& otherUnit, double otherUnitsPerValue);

    // The field lets through what a number with its unit needs; an owner whose values are not numbers sets its
    // own restrictions.
    InlineValueEditor (GestureSlider& target, const juce::String& initialText, Reader reader);

    // Called once when editing ends, committed or cancelled. The owner releases the field from here.
    std::function<void()> onDone;

    // Ends editing as Return does.
    void commitAndFinish() { finish (true); }

    // Ends editing without committing and without calling onDone: for owners that take the field away.
    void abandon();

    bool isFinished() const noexcept { return finished; }

private:
    void commit();
    void finish (bool shouldCommit);

    GestureSlider& target;
    const Reader reader;
    OutsidePressWatcher pressWatcher { *this };
    TypedFieldFocus::KeyboardKeeper keyboardKeeper { *this, TypedFieldFocus::fieldKeepsKeyboardMilliseconds };
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineValueEditor)
};

// Holds the value field of one owner. Releasing takes the field off screen at once and deletes it later (at the
// next release, or with the slot), so a field is never deleted inside its own callback; a released field is
// finished, so the focus loss its removal causes commits nothing. Owners release from anywhere (the field's onDone, a timer, a
// reset, their destructor): releasing twice, or with nothing open, does nothing.
class ValueEditorSlot
{
public:
    ValueEditorSlot() = default;
    ~ValueEditorSlot() { release(); retired.reset(); }

    bool isOpen() const noexcept { return editor != nullptr; }
    InlineValueEditor* get() const noexcept { return editor.get(); }

    // Opens a field in parent over area, focused, its text selected. onDone runs once when editing ends,
    // after the field has been released. Does nothing while a field is open.
    void open (juce::Component& parent, juce::Rectangle<int> area, GestureSlider& target, const juce::String& initialText,
               InlineValueEditor::Reader reader, std::function<void()> onDone);

    void release();

private:
    std::unique_ptr<InlineValueEditor> editor, retired;

    JUCE_DECLARE_NON_COPYABLE (ValueEditorSlot)
};
