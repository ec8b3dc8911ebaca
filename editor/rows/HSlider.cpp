/*
 * Draws and edits one parameter as a row: label, slider, value text and, where the context
 * supplies one, a modulation square. The attachment ties the slider to the parameter, and the row
 * paints its text from the slider's value, or from the modulated position while LFOs act on it.
 * Double-clicking the slider or the value text opens a typed-value field over the value area, and
 * the painted value stays hidden until that field closes.
 */
#include "editor/rows/HSlider.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/controls/RowGeometry.h"
#include "editor/controls/RowText.h"
#include "editor/modulation/ModulatedValue.h"

HSlider::HSlider (ParameterAccess parameterTree, const juce::String& id, const juce::String& rowLabel,
                  bool bipolar, const ModulationContext* context)
    : label (rowLabel), parameterId (id), tree (parameterTree), modulationContext (context)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.getProperties().set (VantaroLookAndFeel::bipolarProperty, bipolar);
    slider.setLookAndFeel (&getVantaroLookAndFeel());
    slider.setTitle (label);
    // The value text is painted by the row and not by the slider, so the row must repaint when the
    // slider moves.
    slider.onValueChange = [this] { repaint(); };
    slider.onDoubleClick = [this] { openValueEditor(); };
    addAndMakeVisible (slider);

    attachment = tree.attachSlider (parameterId, slider);

    if (auto* parameter = tree.getParameter (parameterId))
    {
        unitSuffix = parameter->getLabel();
        // The parameter reports its default as a 0 to 1 proportion, while the slider resets to a
        // value in real units.
        slider.resetValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        slider.gestureParameter = parameter;
        // Percent parameters are recognised by the text they give for their midpoint, so one with
        // an empty label is still found and gets "%" as its unit.
        isPercent = parameter->getText (0.5f, 100).trim().contains ("%");

        if (isPercent && unitSuffix.isEmpty())
            unitSuffix = "%";
    }

    // Screen readers read the value exactly as the row shows it.
    slider.textFromValueFunction = [this] (double value) { return formatValue (value); };

    // The square is optional at three points: there may be no context, no factory function in it,
    // or no square returned for this parameter.
    if (modulationContext != nullptr && modulationContext->createAssignSquare)
    {
        square = modulationContext->createAssignSquare (parameterId, label);

        if (square != nullptr)
            addAndMakeVisible (*square);
    }
}

HSlider::~HSlider()
{
    // The field works on the slider, so it is closed before the slider is taken apart.
    valueEditor.release();
    slider.setLookAndFeel (nullptr);
}

bool HSlider::isModulated() const
{
    return modulationContext != nullptr && isParameterModulated (*modulationContext, parameterId);
}

void HSlider::resized()
{
    const auto columns = RowGeometry::columnsFor (getWidth(), getHeight());

    if (square != nullptr)
        square->setBounds (columns.square);

    valueArea = columns.valueArea();

    // A field that is open during a resize has to follow the value area it covers.
    if (auto* field = valueEditor.get())
        field->setBounds (valueArea);

    slider.setBounds (columns.control.reduced (0, RowGeometry::sliderInset));
}

void HSlider::paint (juce::Graphics& g)
{
    const auto columns = RowGeometry::columnsFor (getWidth(), getHeight());

    drawRowLabel (g, label, columns.label);

    if (valueEditor.isOpen())
        return;

    // While LFOs move the parameter the row shows where they put it; the thumb keeps the parameter's own value.
    const auto modulated = isModulated();
    const auto showsLivePosition = modulated && modulationContext->currentLfoValue;
    const auto p = showsLivePosition ? modulatedProportion() : (float) slider.valueToProportionOfLength (slider.getValue());
    // The proportion goes back through the slider's own mapping, so a skewed range still shows the
    // right value.
    const auto shownValue = showsLivePosition ? slider.proportionOfLengthToValue (p) : slider.getValue();

    drawRowValue (g, formatValue (shownValue), columns.valueText, modulated ? 1.0f : 0.5f);

    if (showsLivePosition)
    {
        // The track is given in the slider's coordinates and is moved into the row's. The dot is 3
        // pixels wide, so its left edge travels the track width less 3: on a 103-pixel track, p =
        // 0.5 puts it 50 pixels in, and p = 1 ends flush with the right edge.
        const auto layout = slider.getLookAndFeel().getSliderLayout (slider);
        const auto track = layout.sliderBounds.translated (slider.getX(), slider.getY()).toFloat();
        g.setColour (foregroundColour);
        g.fillEllipse (track.getX() + juce::jlimit (0.0f, 1.0f, p) * juce::jmax (0.0f, track.getWidth() - 3.0f),
                       track.getCentreY() - 1.5f, 3.0f, 3.0f);
    }
}

juce::String HSlider::formatValue (double value) const
{
    return formatValue (value, isPercent, unitSuffix);
}

juce::String HSlider::formatValue (double value, bool percent, const juce::String& unit)
{
    if (percent)
    {
        const auto hundredths = 100.0 * value;
        const auto number = std::abs (hundredths) >= 10.0 ? juce::String (juce::roundToInt (hundredths))
                                                           : juce::String (hundredths, 1);
        return number + " " + unit;
    }

    const auto number = std::abs (value) >= 100.0 ? juce::String (juce::roundToInt (value))
                      : std::abs (value) >= 10.0  ? juce::String (value, 1)
                                                  : juce::String (value, 2);

    return unit.isEmpty() ? number : number + " " + unit;
}

float HSlider::modulatedProportion()
{
    const auto base = (float) slider.valueToProportionOfLength (slider.getValue());

    if (modulationContext == nullptr)
        return juce::jlimit (0.0f, 1.0f, base);

    return modulatedProportionOf (*modulationContext, parameterId, base);
}

void HSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Only the value text reacts here; a double-click on the slider arrives through its
    // onDoubleClick.
    if (RowGeometry::columnsFor (getWidth(), getHeight()).valueText.contains (event.getPosition()))
        openValueEditor();
}

void HSlider::alsoReadsUnit (const juce::String& unit, double unitsPerValue)
{
    // Kept until the next openValueEditor, which builds its reader from them; a field already open
    // is not affected.
    otherUnit = unit;
    otherUnitsPerValue = unitsPerValue;
}

void HSlider::openValueEditor()
{
    if (valueEditor.isOpen())
        return;

    // The field starts from the parameter's own value, not from where an LFO has moved it.
    const auto value = slider.getValue();
    const auto text = isPercent ? juce::String (value * 100.0, 1) : juce::String (value, 3);

    // The reader gets the same factor as the text: a percent value of 0.5 is offered as "50.0", so
    // typed numbers are on the scale of 100 as well.
    const auto valueScale = isPercent ? 100.0 : 1.0;
    auto reader = otherUnit.isEmpty() ? InlineValueEditor::readsNumbersIn (unitSuffix, valueScale)
                                      : InlineValueEditor::readsNumbersIn (unitSuffix, valueScale, otherUnit, otherUnitsPerValue);

    valueEditor.open (*this, valueArea, slider, text, std::move (reader), [this] { repaint(); });
    repaint();
}
