/*
 * Reads LFO assignments from the modulation matrix node of the state tree, one property set per
 * pair of target and LFO. The queries build on readModSlot() and never create the node;
 * getOrCreateModMatrix() is the one function here that may change the tree.
 */
#include "modulation/ModMatrix.h"

#include "modulation/ModSlotIds.h"
#include "params/LfoParameterIds.h"
#include "params/StateIds.h"

#include <cmath>

ModAssignment readModSlot (const juce::AudioProcessorValueTreeState& state, const ModTarget& target, int lfoNumber)
{
    ModAssignment assignment;
    const auto matrix = state.state.getChildWithName (StateIds::modMatrix);

    // Without the node, every slot reads as a default ModAssignment.
    if (! matrix.isValid())
        return assignment;

    const auto& ids = getModSlotIds (target, lfoNumber);
    assignment.enabled = (bool) matrix.getProperty (ids.enabled, assignment.enabled);
    assignment.direction = (int) matrix.getProperty (ids.dir, assignment.direction);

    // A damaged state could hold "nan" or a depth beyond float range; either would poison the modulated value.
    const auto depth = (float) (double) matrix.getProperty (ids.depth, (double) assignment.depth);

    // Only the depth falls back to its default; the enabled flag and direction already read are
    // kept.
    if (std::isfinite (depth))
        assignment.depth = depth;

    return assignment;
}

std::array<ModAssignment, numLfos> readModSlots (const juce::AudioProcessorValueTreeState& state, const ModTarget& target)
{
    std::array<ModAssignment, numLfos> slots;

    for (int n = 1; n <= numLfos; ++n)
        slots[(size_t) n - 1] = readModSlot (state, target, n);

    return slots;
}

bool isTargetModulated (const juce::AudioProcessorValueTreeState& state, const ModTarget& target)
{
    // The enabled flag alone decides, so an enabled slot with zero depth still counts as
    // modulated.
    for (int n = 1; n <= numLfos; ++n)
        if (readModSlot (state, target, n).enabled)
            return true;

    return false;
}

bool isAnyModulationActive (const juce::AudioProcessorValueTreeState& state)
{
    for (const auto& target : modTargets())
        if (isTargetModulated (state, target))
            return true;

    return false;
}

juce::ValueTree getOrCreateModMatrix (juce::AudioProcessorValueTreeState& state)
{
    // The null undo manager keeps the node's creation out of the undo history.
    return state.state.getOrCreateChildWithName (StateIds::modMatrix, nullptr);
}
