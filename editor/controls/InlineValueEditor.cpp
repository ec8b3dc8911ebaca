#include "editor/controls/InlineValueEditor.h"

#include "editor/TextEntryStyle.h"
#include "editor/Palette.h"

InlineValueEditor::InlineValueEditor (GestureSlider& targetSlider, const juce::String& initialText, double scale)
    : target (targetSlider), valueScale (scale)
{
    applyTextEntryStyle (*this);
    setColour (juce::TextEditor::highlightedTextColourId, foregroundColour);
    setInputRestrictions (12, "-0123456789.");
    setText (initialText, false);

    onReturnKey = [this] { finish (true); };
    onEscapeKey = [this] { finish (false); };
    onFocusLost = [this] { finish (true); };
}

void InlineValueEditor::finish (bool shouldCommit)
{
    if (finished)
        return;

    finished = true;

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
    auto value = getText().getDoubleValue() / valueScale;

    if (! std::isfinite (value))
        return;

    value = juce::jlimit (target.getMinimum(), target.getMaximum(), value);
    target.setValueAsGesture (value);
}

void ValueEditorSlot::open (juce::Component& parent, juce::Rectangle<int> area, GestureSlider& target,
                            const juce::String& initialText, double valueScale, std::function<void()> onDone)
{
    if (editor != nullptr)
        return;

    editor = std::make_unique<InlineValueEditor> (target, initialText, valueScale);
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
