#include "editor/controls/ChoiceButton.h"

#include "editor/Palette.h"
#include "editor/VantaroLookAndFeel.h"

ChoiceButton::ChoiceButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
    : juce::ComboBox (parameterId)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setEditableText (false);
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&getVantaroLookAndFeel());
    setColour (juce::ComboBox::textColourId, fg (0.5f));

    auto* parameter = tree.getParameter (parameterId);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].isNotEmpty())
                addItem (choice->choices[i], i + 1);

        defaultIndex = juce::roundToInt (parameter->getDefaultValue() * (float) juce::jmax (1, choice->choices.size() - 1));
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*choice, *this, tree.undoManager);
    }
}

ChoiceButton::~ChoiceButton()
{
    attachment.reset();
    setLookAndFeel (nullptr);
}

void ChoiceButton::mouseDown (const juce::MouseEvent& event)
{
    const auto n = getNumItems();

    if (n <= 0 || attachment == nullptr)
        return;

    const auto target = event.mods.isRightButtonDown() ? juce::jlimit (0, n - 1, defaultIndex)
                                                       : (getSelectedItemIndex() + 1) % n;

    setSelectedId (getItemId (target), juce::sendNotificationSync);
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
    for (auto* child : getChildren())
        child->setMouseCursor (juce::MouseCursor::ParentCursor);

    juce::ComboBox::childrenChanged();
}
