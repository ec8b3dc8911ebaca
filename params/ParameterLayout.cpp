/*
 * Builds the complete parameter layout: four groups for the effect, then one for each LFO.
 * createParameterLayout and lfoGroup supply IDs, ranges and defaults, and small helpers turn them
 * into parameters with the shared version hint and the right text conversion. Typed text for a
 * float parameter passes through finiteTextValue, so it is finite and in range before it is
 * applied; values that arrive by other routes meet the check in FiniteParameter.
 */
#include "params/ParameterLayout.h"

#include "params/FiniteParameter.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "params/ParameterDefaults.h"
#include "params/ParamIds.h"
#include "params/PercentText.h"

namespace
{
    // Every parameter carries version hint 1; changing it would change what hosts see.
    constexpr int versionHint = 1;

    using Attributes = juce::AudioParameterFloatAttributes;

    // Typed text that reads as no number ("nan") gives the default; an infinity or any other value outside the
    // range is clamped to it, as the framework would clamp it a step later.
    std::function<float (const juce::String&)> finiteTextValue (std::function<float (const juce::String&)> read,
                                                                juce::NormalisableRange<float> range, float defaultValue)
    {
        // The lambda holds its own copies of the reader, range and default, because the parameter
        // calls it long after this function has returned.
        return [read = std::move (read), range, defaultValue] (const juce::String& text)
        {
            const auto value = read (text);
            // NaN is tested first because it fails every comparison and would pass through jlimit
            // unchanged. For size, "2000" gives 1000 and "nan" gives 280.
            return std::isnan (value) ? defaultValue : juce::jlimit (range.start, range.end, value);
        };
    }

    float plainTextToValue (const juce::String& text)
    {
        // What the framework reads when no conversion is installed.
        return text.getFloatValue();
    }

    // The value is kept in its own unit, such as ms; the label only names that unit, and the
    // displayed number is left to the framework's formatting.
    std::unique_ptr<juce::RangedAudioParameter> unitParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range,
                                                               float defaultValue, const juce::String& label)
    {
        return std::make_unique<FiniteFloatParameter> (juce::ParameterID { id, versionHint }, name, range, defaultValue,
                                                       Attributes().withLabel (label)
                                                                   .withValueFromStringFunction (finiteTextValue (plainTextToValue, range, defaultValue)));
    }

    // Differs from unitParameter only in its text conversions: the value itself stays in the range
    // passed in, such as -1..1 for damp. The two functions form a pair, so what one displays the
    // other has to read back.
    std::unique_ptr<juce::RangedAudioParameter> percentParameter (const juce::String& id, const juce::String& name,
                                                                  juce::NormalisableRange<float> range,
                                                                  float defaultValue)
    {
        return std::make_unique<FiniteFloatParameter> (juce::ParameterID { id, versionHint }, name, range, defaultValue,
                                                       Attributes().withStringFromValueFunction (percentValueToText)
                                                                   .withValueFromStringFunction (finiteTextValue (percentTextToValue, range, defaultValue)));
    }

    // The default is an index counted from 0. Hosts see the index spread evenly over 0..1, so the
    // number of choices matters as well as their order: index 1 of three choices is 0.5, but of
    // four it would be 0.333.
    std::unique_ptr<juce::RangedAudioParameter> choiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex)
    {
        return std::make_unique<FiniteChoiceParameter> (juce::ParameterID { id, versionHint }, name, choices, defaultIndex);
    }

    // Switches made here start off.
    std::unique_ptr<juce::RangedAudioParameter> boolParameter (const juce::String& id, const juce::String& name)
    {
        return std::make_unique<FiniteBoolParameter> (juce::ParameterID { id, versionHint }, name, false);
    }

    // An interval of 0 means no snapping. A skew of 1 is linear, and one below 1 gives low values
    // more of the travel: for size, 25..1000 with skew 0.35, the halfway position is about 160 ms.
    juce::NormalisableRange<float> range (float start, float end, float interval, float skew)
    {
        return { start, end, interval, skew };
    }

    // The parameters are unique pointers, taken by value and moved on, so the group ends up owning
    // them in the order given. The "|" separates group names where a host shows a nested path.
    template <typename... Parameters>
    std::unique_ptr<juce::AudioProcessorParameterGroup> group (const juce::String& id, const juce::String& name,
                                                               Parameters... parameters)
    {
        return std::make_unique<juce::AudioProcessorParameterGroup> (id, name, "|", std::move (parameters)...);
    }

    std::unique_ptr<juce::AudioProcessorParameterGroup> lfoGroup (int n)
    {
        const auto prefix = "lfo " + juce::String (n);

        // The rate's skew of 0.3 favours slow LFOs. With the default depth of 0.5 here and 0.5 in
        // an assignment, a bipolar LFO moves its target by at most 0.25 of the normalised range
        // each way.
        return group ("lfo" + juce::String (n), prefix,
                      choiceParameter (lfoShapeId (n), prefix + " shape", lfoShapeChoices(), 0),
                      unitParameter (lfoRateId (n), prefix + " rate", range (0.01f, 20.0f, 0.001f, 0.3f), 1.0f, "hz"),
                      boolParameter (lfoSyncId (n), prefix + " sync"),
                      choiceParameter (lfoDivId (n), prefix + " division", lfoDivisionChoices(), defaultLfoDivisionIndex),
                      percentParameter (lfoDepthId (n), prefix + " depth", range (0.0f, 1.0f, 0.0f, 1.0f), 0.5f),
                      unitParameter (lfoPhaseId (n), prefix + " phase", range (0.0f, 360.0f, 0.0f, 1.0f), 0.0f, "deg"),
                      percentParameter (lfoChaosId (n), prefix + " chaos", range (0.0f, 1.0f, 0.0f, 1.0f), 0.0f),
                      percentParameter (lfoLagId (n), prefix + " lag", range (-1.0f, 1.0f, 0.0f, 1.0f), 0.0f));
    }
}

juce::StringArray feedbackModeChoices()   { return { "overwrite", "blend" }; }
// The order fixes what a stored index means: ParameterDefaults relies on index 0 being "limit".
juce::StringArray clipModeChoices()       { return { "limit", "saturate", "fold" }; }
juce::StringArray lfoShapeChoices()       { return { "sine", "triangle", "ramp", "square", "random" }; }

juce::StringArray lfoDivisionChoices()
{
    juce::StringArray names;

    // Taking the names from the table that also holds the beats keeps each choice index matched to
    // its length: index 4 is "1/4", one beat.
    for (const auto& division : lfoDivisions)
        names.add (division.name);

    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (group ("grain", "grain",
                       unitParameter (ParamIds::size, "size", range (25.0f, 1000.0f, 0.01f, 0.35f), ParameterDefaults::size, "ms"),
                       unitParameter (ParamIds::density, "density", range (1.0f, 300.0f, 0.01f, 0.35f), ParameterDefaults::density, "hz"),
                       percentParameter (ParamIds::spray, "spray", range (0.0f, 1.0f, 0.0f, 0.35f), ParameterDefaults::spray)));

    // The feedback mode is a modulation target although it is a choice, so LFOs can switch it as
    // well as move the continuous values.
    layout.add (group ("memory", "memory",
                       percentParameter (ParamIds::regen, "regen", range (0.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::regen),
                       percentParameter (ParamIds::blend, "blend", range (0.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::blend),
                       percentParameter (ParamIds::reverse, "reverse", range (0.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::reverse),
                       choiceParameter (ParamIds::feedbackMode, "feedback mode", feedbackModeChoices(), ParameterDefaults::feedbackMode)));

    // Damp and fall run from -1 to 1, so their neutral zero is 0.5 once normalised. Modulation
    // works on that scale: damp's default of -0.42 is a base of 0.29.
    layout.add (group ("color", "color",
                       percentParameter (ParamIds::damp, "damp", range (-1.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::damp),
                       percentParameter (ParamIds::drive, "drive", range (0.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::drive),
                       percentParameter (ParamIds::fall, "fall", range (-1.0f, 1.0f, 0.0f, 1.0f), ParameterDefaults::fall),
                       choiceParameter (ParamIds::contentionMode, "clip mode", clipModeChoices(), ParameterDefaults::contentionMode)));

    // Level spans 36 dB linearly, so a modulation contribution of 0.1 shifts it by 3.6 dB. The
    // stfu switch is not in the target list, so no LFO can reach it.
    layout.add (group ("output", "output",
                       unitParameter (ParamIds::level, "level", range (-24.0f, 12.0f, 0.0f, 1.0f), ParameterDefaults::level, "db"),
                       boolParameter (ParamIds::stfu, "stfu")));

    // Counts from 1 because the number becomes part of the group and parameter IDs.
    for (int n = 1; n <= numLfos; ++n)
        layout.add (lfoGroup (n));

    return layout;
}
