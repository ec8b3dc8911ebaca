/*
 * Keeps a combo box and a choice parameter in step in both directions. A click, key or
 * accessibility press changes the selection, whose notification reaches comboBoxChanged, which
 * writes the parameter as one gesture and then calls onUserChoice. A change from the parameter
 * arrives through the attachment at showParameterValue, which raises showingParameterValue so that
 * the same notification is not written back. Without a matching choice parameter the box stays
 * empty and ignores clicks.
 */
#include "editor/controls/ChoiceButton.h"

#include "editor/look/Palette.h"
#include "editor/look/VantaroLookAndFeel.h"

ChoiceButton::ChoiceButton (ParameterAccess tree, const juce::String& parameterId)
    : juce::ComboBox (parameterId)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setEditableText (false);
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&getVantaroLookAndFeel());
    setColour (juce::ComboBox::textColourId, fg (0.5f));

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (parameterId)))
    {
        // Ids start at 1 because a combo box reserves 0 for no selection.
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].isNotEmpty())
                addItem (choice->choices[i], i + 1);

        // The default is normalised: the third of four choices gives 2/3, and times 3 that is
        // index 2. The cast is needed because the choice class overrides getDefaultValue
        // privately.
        defaultIndex = juce::roundToInt (static_cast<juce::AudioProcessorParameter*> (choice)->getDefaultValue() * (float) juce::jmax (1, choice->choices.size() - 1));
        parameter = choice;
        attachment = std::make_unique<juce::ParameterAttachment> (*choice, [this] (float value) { showParameterValue (value); },
                                                                  tree.getUndoManager());
        // Runs showParameterValue at once, so parameter must already be set.
        attachment->sendInitialUpdate();
        addListener (this);
    }
}

ChoiceButton::~ChoiceButton()
{
    removeListener (this);
    // Ends the parameter callbacks, which capture this, before the box is torn down.
    attachment.reset();
    setLookAndFeel (nullptr);
}

void ChoiceButton::showParameterValue (float value)
{
    const auto index = juce::roundToInt (parameter->convertTo0to1 (value) * (float) (getNumItems() - 1));

    // A user's choice comes back from the parameter and ends here, since the box already shows it.
    if (index == getSelectedItemIndex())
        return;

    // The notification is synchronous so that comboBoxChanged runs while the flag is up; a
    // deferred one would pass for a user's choice.
    const juce::ScopedValueSetter<bool> fromParameter (showingParameterValue, true);
    setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ChoiceButton::comboBoxChanged (juce::ComboBox*)
{
    if (showingParameterValue || attachment == nullptr)
        return;

    const auto numItems = getNumItems();
    // The reverse of the mapping in showParameterValue: index 2 of four items gives 2/3. A single
    // item gives 0 instead of a division by zero.
    const auto proportion = numItems > 1 ? (float) getSelectedItemIndex() / (float) (numItems - 1) : 0.0f;
    attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (proportion));

    if (onUserChoice != nullptr)
        onUserChoice();
}

void ChoiceButton::selectIndex (int index)
{
    if (getNumItems() > 0 && attachment != nullptr)
        setSelectedId (getItemId (index), juce::sendNotificationSync);
}

void ChoiceButton::stepToNextChoice()
{
    // From index 3 of four, 4 % 4 wraps to 0; with nothing selected, -1 steps to 0.
    if (const auto n = getNumItems(); n > 0)
        selectIndex ((getSelectedItemIndex() + 1) % n);
}

void ChoiceButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        selectIndex (juce::jlimit (0, juce::jmax (0, getNumItems() - 1), defaultIndex));
    else
        stepToNextChoice();
}

std::unique_ptr<juce::AccessibilityHandler> ChoiceButton::createAccessibilityHandler()
{
    // Named by its row's label (the framework's combo box would be named by its current text) and read as
    // that text; pressing it steps to the next choice, as a click does.
    class Handler final : public juce::AccessibilityHandler
    {
    public:
        explicit Handler (ChoiceButton& b)
            : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                          juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                                  [&b] { b.stepToNextChoice(); }),
                                          Interfaces { std::make_unique<Value> (b) }),
              button (b)
        {
        }

        juce::String getTitle() const override { return button.getTitle(); }

    private:
        class Value final : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit Value (ChoiceButton& b) : button (b) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return button.getText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            ChoiceButton& button;
        };

        ChoiceButton& button;
    };

    return std::make_unique<Handler> (*this);
}

void ChoiceButton::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::ComboBox::textColourId, fg (1.0f));
}

void ChoiceButton::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::ComboBox::textColourId, fg (0.5f));
}

void ChoiceButton::childrenChanged()
{
    // The label inside the box has a cursor of its own; this lets the box's hand cursor show
    // through it.
    for (auto* child : getChildren())
        child->setMouseCursor (juce::MouseCursor::ParentCursor);

    juce::ComboBox::childrenChanged();
}
