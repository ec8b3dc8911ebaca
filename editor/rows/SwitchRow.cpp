/*
 * Draws a row whose choice name is kept current from two sides: the button's onChange repaints
 * after a change, and a timer repaints while modulation moves the parameter. Nothing modulated is
 * stored; paint asks modulatedIndex afresh each time and draws into the area that resized last
 * set.
 */
#include "editor/rows/SwitchRow.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/controls/RowGeometry.h"
#include "editor/controls/RowText.h"
#include "editor/modulation/ModulatedValue.h"
#include "modulation/ModulationMaths.h"

SwitchRow::SwitchRow (ParameterAccess parameterTree, const juce::String& id, const juce::String& rowLabel,
                      const ModulationContext* context, const juce::StringArray& names)
    : label (rowLabel), parameterId (id), modulationContext (context), valueNames (names),
      button (parameterTree, id)
{
    button.setTitle (label);
    button.onChange = [this] { repaint(); };
    addAndMakeVisible (button);

    if (modulationContext != nullptr)
    {
        if (modulationContext->createAssignSquare)
            square = modulationContext->createAssignSquare (parameterId, label);

        if (square != nullptr)
            addAndMakeVisible (*square);

        // Without a context isModulated is always false, so a timer would have nothing to do.
        startTimer (33);
    }
}

SwitchRow::~SwitchRow()
{
    stopTimer();
}

bool SwitchRow::isModulated() const
{
    return modulationContext != nullptr && isParameterModulated (*modulationContext, parameterId);
}

void SwitchRow::resized()
{
    const auto columns = RowGeometry::columnsFor (getWidth(), getHeight());

    if (square != nullptr)
        square->setBounds (columns.square);

    valueTextArea = columns.valueText;
    button.setBounds (columns.control.reduced (0, RowGeometry::switchInset));
}

void SwitchRow::paint (juce::Graphics& g)
{
    drawRowLabel (g, label, RowGeometry::columnsFor (getWidth(), getHeight()).label);

    if (valueNames.isEmpty())
        return;

    const auto modulated = isModulated();
    const auto index = modulated ? modulatedIndex (valueNames.size()) : button.getSelectedItemIndex();

    // Covers -1 as well as a choice beyond the names: with three names, index 3 draws no text.
    if (index < 0 || index >= valueNames.size())
        return;

    drawRowValue (g, valueNames[index], valueTextArea, modulated ? 1.0f : 0.5f);
}

int SwitchRow::modulatedIndex (int count) const
{
    // No choices means no slice to land in; paint takes -1 as nothing to draw.
    if (count <= 0)
        return -1;

    // Sliced as the audio thread slices the parameter's choices (EngineInputs::read).
    const auto centre = ModulationMaths::choiceSliceCentre (button.getSelectedItemIndex(), count);
    const auto p = modulationContext != nullptr ? modulatedProportionOf (*modulationContext, parameterId, centre)
                                                : juce::jlimit (0.0f, 1.0f, centre);

    return ModulationMaths::choiceInSlice (p, count);
}

void SwitchRow::timerCallback()
{
    // Leaves wasModulated as it is, so a row hidden when modulation ends still gets its last
    // repaint once it shows again.
    if (! isShowing())
        return;

    if (isModulated())
    {
        repaint();
        wasModulated = true;
    }
    else if (wasModulated)
    {
        // One more repaint puts the button's own choice back; clearing the flag then keeps later
        // ticks idle.
        repaint();
        wasModulated = false;
    }
}
