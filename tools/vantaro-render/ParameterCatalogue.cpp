/*
 * Looks up parameter definitions and turns a value written as text into the 0..1 figure a host
 * works with. The constructor fills the parameter tree, and both methods only read.
 * normalisedValueFor picks its reading by the parameter's class: choice, then switch, then plain
 * number. Text that fits none of them comes back as an empty optional with the reason in error.
 */
#include "tools/vantaro-render/ParameterCatalogue.h"

#include "params/ParameterLayout.h"
#include "params/StateIds.h"

#include <cmath>

namespace
{
    // getDoubleValue reads text without a number as 0, so callers ask here before they trust its
    // result. A lone "-" or "e" holds no digit and is refused.
    bool isNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE")
            && trimmed.containsAnyOf ("0123456789");
    }

    juce::String describeRange (const juce::NormalisableRange<float>& range)
    {
        return juce::String (range.start) + " .. " + juce::String (range.end);
    }
}

// The AudioProcessor base is complete before state is built, so *this can be handed over. The tree
// adds its parameters to this processor, which is where all() finds them. The null pointer means
// no undo manager.
ParameterCatalogue::ParameterCatalogue()
    : state (*this, nullptr, StateIds::parameters, createParameterLayout())
{
}

const juce::RangedAudioParameter* ParameterCatalogue::find (const juce::String& parameterId) const
{
    return state.getParameter (parameterId);
}

std::optional<float> ParameterCatalogue::normalisedValueFor (const juce::RangedAudioParameter& parameter,
                                                            const juce::String& text, juce::String& error) const
{
    const auto value = text.trim();

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // Names win over indices, and case is ignored: a choice named "2" is found here before 2
        // is tried as an index.
        auto index = choice->choices.indexOf (value, true);

        // Saved states store a choice as its index in float form, "2.0".
        if (const auto number = value.getDoubleValue();
            index < 0 && isNumber (value) && number >= 0.0 && number < choice->choices.size() && std::floor (number) == number)
            index = (int) number;

        if (index < 0 || index >= choice->choices.size())
        {
            error = "\"" + value + "\" is not one of " + choice->choices.joinIntoString (", ") + " (or 0 .. "
                  + juce::String (choice->choices.size() - 1) + ")";
            return {};
        }

        // With five choices, index 2 becomes 0.5.
        return parameter.convertTo0to1 ((float) index);
    }

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const bool isOne = isNumber (value) && value.getDoubleValue() == 1.0;
        // Without isNumber, a word such as "maybe" would read as 0 and switch the parameter off.
        const bool isZero = isNumber (value) && value.getDoubleValue() == 0.0;

        if (isOne || value.equalsIgnoreCase ("on") || value.equalsIgnoreCase ("true"))
            return 1.0f;
        if (isZero || value.equalsIgnoreCase ("off") || value.equalsIgnoreCase ("false"))
            return 0.0f;

        error = "\"" + value + "\" is not on/off, true/false or 1/0";
        return {};
    }

    const auto& range = parameter.getNormalisableRange();

    if (! isNumber (value))
    {
        error = "\"" + value + "\" is not a number";
        return {};
    }

    const auto number = value.getDoubleValue();

    // Both ends are allowed, and a value outside them is refused, not clamped.
    if (! (number >= (double) range.start && number <= (double) range.end))
    {
        error = value + " is out of range (" + describeRange (range) + ")";
        return {};
    }

    return range.convertTo0to1 ((float) number);
}
