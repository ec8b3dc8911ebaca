#include "editor/controls/InlineValueEditor.h"

#include "editor/look/TextEntryStyle.h"
#include "editor/look/Palette.h"
#include "editor/controls/TypedValue.h"
#include "editor/controls/TypedFieldFocus.h"

InlineValueEditor::Reader InlineValueEditor::readsNumbersIn (const juce::String& shownUnit, double valueScale)
{
    return [shownUnit, valueScale] (const juce::String& typed) -> std::optional<double>
    {
        if (const auto shown = readTypedValue (typed, shownUnit))
            return *shown / valueScale;

        return std::nullopt;
    };
}

InlineValueEditor::Reader InlineValueEditor::readsNumbersIn (const juce::String& shownUnit, double valueScale,
                                                              const juce::String& otherUnit, double otherUnitsPerValue)
{
    return [shown = readsNumbersIn (shownUnit, valueScale), otherUnit, otherUnitsPerValue] (const juce::String& typed)
               -> std::optional<double>
    {
        // A plain number is always in the unit the row shows; only a number that names the other unit is read in it.
        if (const auto value = shown (typed))
            return value;

        if (const auto other = readTypedValue (typed, otherUnit))
            return *other / otherUnitsPerValue;

        return std::nullopt;
    };
}

InlineValueEditor::InlineValueEditor (GestureSlider& targetSlider, const juce::String& initialText, Reader textReader)
    : target (targetSlider), reader (std::move (textReader))
{
    applyTextEntryStyle (*this);
    setColour (juce::TextEditor::highlightedTextColourId, foregroundColour);
    setInputRestrictions (12, typedValueCharacters);
    setText (initialText, false);

    onReturnKey = [this] { finish (true); };
    onEscapeKey = [this] { finish (false); };
    onFocusLost = [this]
    {
        if (! TypedFieldFocus::focusLossKeepsFieldOpen (*this))
            finish (true);
    };

    // The press that opened the field is not one of these.
    pressWatcher.onPressOutside = [this] { finish (true); };
    pressWatcher.start();
    keyboardKeeper.start();
}

void InlineValueEditor::abandon()
{
    finished = true;
    pressWatcher.stop();
    keyboardKeeper.stop();
}

void InlineValueEditor::finish (bool shouldCommit)
{
    if (finished)
        return;

    finished = true;
    pressWatcher.stop();
    keyboardKeeper.stop();

    if (shouldCommit)
        commit();

    // onDone may release this field; nothing of this object is touched after it.
    if (onDone)
    {
        auto done = onDone;
        done();
    }
}

void InlineValueEditor::commit()
{
    const auto value = reader != nullptr ? reader (getText()) : std::nullopt;

    if (! value.has_value() || ! std::isfinite (*value))
        return;

    target.setValueAsGesture (juce::jlimit (target.getMinimum(), target.getMaximum(), *value));
}

void ValueEditorSlot::open (juce::Component& parent, juce::Rectangle<int> area, GestureSlider& target,
                            const juce::String& initialText, InlineValueEditor::Reader reader, std::function<void()> onDone)
{
    if (editor != nullptr)
        return;

    editor = std::make_unique<InlineValueEditor> (target, initialText, std::move (reader));
    editor->onDone = [this, done = std::move (onDone)]
    {
        release();

        if (done)
            done();
    };

    parent.addAndMakeVisible (*editor);
    editor->setBounds (area);

    // Headless (a snapshot), there is no window to take the focus.
    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

void ValueEditorSlot::release()
{
    if (editor == nullptr)
        return;

    auto released = std::move (editor);
    released->abandon();
    released->onDone = nullptr;

    if (auto* parent = released->getParentComponent())
        parent->removeChildComponent (released.get());

    // The field may be inside one of its own callbacks right now, so it is kept until the next release or
    // until the slot goes; by then none of its callbacks can be running.
    retired = std::move (released);
}
