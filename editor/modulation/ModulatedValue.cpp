#include "editor/modulation/ModulatedValue.h"

#include "modulation/ModMatrix.h"
#include "modulation/ModulationMaths.h"
#include "params/LfoParameterIds.h"

namespace
{
    const ModTarget* findTarget (const juce::String& parameterId)
    {
        const auto index = modTargetIndexOf (parameterId);
        return index < 0 ? nullptr : &modTargets()[(size_t) index];
    }
}

bool isParameterModulated (const ModulationContext& context, const juce::String& parameterId)
{
    const auto* target = findTarget (parameterId);
    return target != nullptr && readState (context, [&] (const auto& state) { return isTargetModulated (state, *target); });
}

float modulatedProportionOf (const ModulationContext& context, const juce::String& parameterId, float base)
{
    const auto* target = findTarget (parameterId);

    if (target == nullptr || ! context.currentLfoValue)
        return juce::jlimit (0.0f, 1.0f, base);

    // The four assignments in one read, so the position comes from one state even while a host restores another.
    const auto assignments = readState (context, [&] (const auto& state) { return readModSlots (state, *target); });

    // The audio thread's sum, term by term in the same order (ModRouter::apply).
    auto sum = base;

    for (int lfo = 1; lfo <= numLfos; ++lfo)
    {
        const auto& assignment = assignments[(size_t) lfo - 1];

        if (! assignment.enabled)
            continue;

        const auto* depthValue = context.parameters().getRawParameterValue (lfoDepthId (lfo));
        const auto lfoDepth = ModulationMaths::usableLfoDepth (depthValue != nullptr ? depthValue->load() : 0.0f);
        sum = sum + ModulationMaths::assignmentContribution (assignment.depth, lfoDepth, context.currentLfoValue (lfo),
                                                             assignment.direction);
    }

    return ModulationMaths::settledModulatedValue (sum, base);
}
