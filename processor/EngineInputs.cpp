/*
 * Walks engineInputTable and the handles by the same index, so row i of both must describe one
 * parameter. Modulation happens on a 0 to 1 scale, then each result becomes its field's units or
 * choice index.
 */
#include "processor/EngineInputs.h"

#include "modulation/ModTargets.h"
#include "modulation/ModulationMaths.h"

EngineInputs::EngineInputs (const juce::AudioProcessorValueTreeState& state)
{
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const auto* id = engineInputTable[i].parameterId;
        auto& handle = handles[i];
        handle.parameter = state.getParameter (id);
        handle.rawValue = state.getRawParameterValue (id);
        handle.targetIndex = modTargetIndexOf (id);
        // read dereferences these without a null check, so the table's IDs must already be
        // parameters of state.
        jassert (handle.parameter != nullptr && handle.rawValue != nullptr);
    }
}

EngineParams EngineInputs::read (const ModRouter& router, const float (&lfoValues)[numLfos],
                                 const float (&lfoDepths)[numLfos]) const noexcept
{
    using namespace ModulationMaths;

    EngineParams params;

    for (size_t i = 0; i < handles.size(); ++i)
    {
        const auto& input = engineInputTable[i];
        const auto& handle = handles[i];

        const auto modulated = [&] (float normalised)
        {
            // Modulation that lands at 1.2 is held at 1.0, the top of the range.
            return juce::jlimit (0.0f, 1.0f, router.apply (handle.targetIndex, normalised, lfoValues, lfoDepths));
        };

        if (input.kind == EngineInput::Kind::continuous)
        {
            const auto& range = handle.parameter->getNormalisableRange();
            // Snapping comes last, so a modulated value still lands on the parameter's own steps.
            params.*input.continuousField = range.snapToLegalValue (range.convertFrom0to1 (modulated (handle.parameter->getValue())));
        }
        else
        {
            // The raw value is the choice index stored as a float.
            const int current = juce::roundToInt (handle.rawValue->load (std::memory_order_relaxed));
            params.*input.choiceField = choiceInSlice (modulated (choiceSliceCentre (current, input.numChoices)), input.numChoices);
        }
    }

    return params;
}
