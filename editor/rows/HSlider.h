#pragma once

#include "editor/controls/GestureSlider.h"
#include "editor/controls/InlineValueEditor.h"
#include "editor/modulation/ModulationContext.h"

#include <memory>

// A labelled row for one continuous parameter: the label, a thin slider, the value as text and, for a
// modulation target, the assignment square. While an LFO moves the parameter the value text shows where it
// currently is and a dot marks that position on the track; the thumb keeps the parameter's own value.
class HSlider final : public juce::Component
{
public:
    HSlider (ParameterAccess parameters, const juce::String& parameterId, const juce::String& label,
             bool bipolar, const ModulationContext* modulationContext);
    ~HSlider() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // A double-click on the value text opens the same field as one on the slider: musicians aim at the number.
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The field also takes numbers typed in a second unit ("12 st" on a row shown in percent), worth
    // unitsPerValue per unit of the parameter's real value.
    void alsoReadsUnit (const juce::String& unit, double unitsPerValue);

    // The value as the row shows it: "280 ms", "60.0 hz", "-3.50 db", "4.5 %", "-42 %".
    juce::String formatValue (double value) const;

    // The same for any parameter: its value in its own units (0..1 or -1..1 for a percent parameter), whether it
    // is shown as a percentage, and its unit ("ms", "hz", "db"; "%" for a percentage). Other texts that must say
    // a value the way the editor does (the factory gallery) use this.
    static juce::String formatValue (double value, bool isPercent, const juce::String& unit);

    float modulatedProportion();

    // Opens the typed-value field over the slider and value columns, holding the current value.
    void openValueEditor();
    void closeValueEditor() { valueEditor.release(); }
    bool isEditingValue() const noexcept { return valueEditor.isOpen(); }
    InlineValueEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    GestureSlider& getSlider() noexcept { return slider; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getParameterId() const noexcept { return parameterId; }
    juce::Component* getAssignSquare() const noexcept { return square.get(); }

private:
    bool isModulated() const;

    const juce::String label;
    juce::String unitSuffix;
    bool isPercent = false;
    juce::String otherUnit;
    double otherUnitsPerValue = 1.0;
    const juce::String parameterId;
    const ParameterAccess tree;
    const ModulationContext* const modulationContext;

    GestureSlider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    std::unique_ptr<juce::Component> square;
    ValueEditorSlot valueEditor;
    juce::Rectangle<int> valueArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HSlider)
};
