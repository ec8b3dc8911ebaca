/*
 * Shows one slider that edits either of two parameters, the free rate or the tempo division, and
 * rebinds it when Sync changes. setSyncMode() does the rebinding, whether the change comes from
 * the unit button, the timer or the end of a drag. The slider's value is therefore hertz in one
 * mode and an index into lfoDivisions in the other, and syncMode tells the text and the
 * typed-value field which one applies. The Sync parameter is the source of truth and syncMode only
 * mirrors it.
 */
#include "editor/pages/LfoRateRow.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/controls/RowGeometry.h"
#include "editor/controls/RowText.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"

namespace
{
    constexpr int unitButtonWidth = 24;

    // In sync the field takes a division as the row shows it ("1/16", "2"); anything else leaves the division.
    std::optional<double> readDivision (const juce::String& typed)
    {
        // Spaces are dropped before an exact match, so "1 / 16" finds "1/16". The result is the
        // index in the table, which is the slider's value in sync.
        const auto name = typed.removeCharacters (" ");

        for (size_t i = 0; i < lfoDivisions.size(); ++i)
            if (name == lfoDivisions[i].name)
                return (double) i;

        return std::nullopt;
    }
}

LfoRateRow::LfoRateRow (ParameterAccess s, int lfoNumber, const juce::String& rowLabel)
    : label (rowLabel), state (s), rateId (lfoRateId (lfoNumber)), syncId (lfoSyncId (lfoNumber)), divisionId (lfoDivId (lfoNumber))
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&getVantaroLookAndFeel());
    slider.setTitle (label);
    slider.onValueChange = [this] { repaint(); };
    slider.onDoubleClick = [this] { openRateEditor(); };
    slider.onDragStart = [this] { dragging = true; };
    slider.onDragEnd = [this]
    {
        // Cleared first, because followSyncParameter() does nothing while it is set.
        dragging = false;
        followSyncParameter();
    };
    addAndMakeVisible (slider);

    unitButton.useCustomFont = true;
    unitButton.font = uiFont (11.0f);
    unitButton.justification = juce::Justification::centredRight;
    unitButton.setTitle (label + " unit");
    unitButton.onClick = [this] { toggleSync(); };
    addAndMakeVisible (unitButton);

    setSyncMode (readSync());
    startTimer (33);
}

LfoRateRow::~LfoRateRow()
{
    // The timer, the field and the attachment all work on the slider, so they go before it is
    // taken apart. JUCE needs a component to let go of its look-and-feel before either is
    // destroyed.
    stopTimer();
    valueEditor.release();
    attachment.reset();
    slider.setLookAndFeel (nullptr);
}

bool LfoRateRow::readSync() const
{
    const auto* sync = state.getRawParameterValue (syncId);
    return sync != nullptr && sync->load() > 0.5f;
}

void LfoRateRow::toggleSync()
{
    if (auto* sync = state.getParameter (syncId))
    {
        // The gesture lets the host record the click as one complete automation edit.
        sync->beginChangeGesture();
        sync->setValueNotifyingHost (syncMode ? 0.0f : 1.0f);
        sync->endChangeGesture();
    }

    // Reads the parameter back instead of assuming the flip worked: if Sync does not exist, the
    // row stays in free rate.
    setSyncMode (readSync());
}

void LfoRateRow::timerCallback()
{
    if (isShowing())
        followSyncParameter();
}

void LfoRateRow::followSyncParameter()
{
    // Rebinding while the user drags would end a gesture that was never begun on the new parameter and leave
    // the old one open: a change of Sync during a drag is taken up at the release.
    if (dragging)
        return;

    // Acts only on a difference, since setSyncMode() closes the typed-value field and would
    // otherwise do so on every tick.
    if (const auto sync = readSync(); sync != syncMode)
        setSyncMode (sync);
}

void LfoRateRow::setSyncMode (bool sync)
{
    syncMode = sync;
    // An open field parses its text for the old mode; left open, it could put a division index
    // into the rate or hertz into the division.
    valueEditor.release();

    // The old binding must be gone before the new one is made. Binding sets the slider's range and
    // value, and an attachment still listening would write those into the old parameter. It also
    // installs its own text function, so the row's is assigned afterwards.
    attachment.reset();
    const auto& boundId = sync ? divisionId : rateId;
    attachment = state.attachSlider (boundId, slider);

    if (auto* parameter = state.getParameter (boundId))
    {
        slider.gestureParameter = parameter;
        // The default is stored as 0 to 1 while the slider works in the parameter's own units,
        // hence the conversion.
        slider.resetValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
    else
    {
        slider.gestureParameter = nullptr;
    }

    // Screen readers read the rate as the row shows it.
    slider.textFromValueFunction = [this] (double) { return formatRateText() + (syncMode ? "" : " hz"); };

    unitButton.setButtonText (sync ? "bpm" : "hz");
    repaint();
}

juce::String LfoRateRow::formatRateText()
{
    const auto value = slider.getValue();

    // The clamp keeps the lookup inside the table whatever value the slider holds.
    if (syncMode)
        return lfoDivisions[(size_t) juce::jlimit (0, (int) lfoDivisions.size() - 1, (int) value)].name;

    return juce::String (value, value >= 10.0 ? 1 : 2);
}

void LfoRateRow::openRateEditor()
{
    if (valueEditor.isOpen())
        return;

    if (syncMode)
    {
        valueEditor.open (*this, fieldArea, slider, formatRateText(), readDivision, [this] { repaint(); });

        if (auto* field = valueEditor.get())
            field->setInputRestrictions (8, "0123456789/");
    }
    else
    {
        // Opens with three decimals so that confirming does not round the rate: 12.345 shows as
        // "12.3" in the row but is edited as "12.345".
        valueEditor.open (*this, fieldArea, slider, juce::String (slider.getValue(), 3),
                          InlineValueEditor::readsNumbersIn (unitButton.getButtonText(), 1.0), [this] { repaint(); });
    }

    repaint();
}

void LfoRateRow::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (valueArea.contains (event.getPosition()))
        openRateEditor();
}

void LfoRateRow::resized()
{
    auto columns = RowGeometry::columnsFor (getWidth(), getHeight());
    slider.setBounds (columns.control.reduced (0, RowGeometry::sliderInset));
    // Cuts the button off the value column, so valueArea below is only what remains: a column of
    // 70 gives 46 for the text and 24 for the button.
    unitButton.setBounds (columns.valueText.removeFromRight (unitButtonWidth));
    valueArea = columns.valueText;

    // The field covers the slider too, as the value rows' fields do: the whole value shows, and no press can
    // reach the slider under an open field.
    fieldArea = columns.control.getUnion (valueArea);

    if (auto* field = valueEditor.get())
        field->setBounds (fieldArea);
}

void LfoRateRow::paint (juce::Graphics& g)
{
    const auto columns = RowGeometry::columnsFor (getWidth(), getHeight());

    drawRowLabel (g, label, columns.label);

    if (valueEditor.isOpen())
        return;

    drawRowValue (g, formatRateText(), valueArea, 0.5f);
}
