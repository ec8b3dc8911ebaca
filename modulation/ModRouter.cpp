/*
 * Copies the modulation assignments into atomic slots and sums the enabled ones onto a target's
 * normalised value. rebuild and apply share the routing without a lock: the acquire load in apply
 * pairs with the release store in rebuild. The arithmetic itself comes from ModulationMaths.
 */
#include "modulation/ModRouter.h"

#include "modulation/ModMatrix.h"
#include "modulation/ModulationMaths.h"

void ModRouter::rebuild (const juce::AudioProcessorValueTreeState& state)
{
    const auto& targets = modTargets();

    for (size_t t = 0; t < routing.size() && t < targets.size(); ++t)
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto assignment = readModSlot (state, targets[t], n);
            auto& slot = routing[t][(size_t) n - 1];

            // enabled last, with release: a block that sees it on also sees the depth and direction that came with it
            slot.depth.store (assignment.depth, std::memory_order_relaxed);
            slot.direction.store (assignment.direction, std::memory_order_relaxed);
            slot.enabled.store (assignment.enabled, std::memory_order_release);
        }
    }
}

float ModRouter::apply (int targetIndex, float base, const float (&lfoValues)[numLfos],
                        const float (&lfoDepths)[numLfos]) const noexcept
{
    if (targetIndex < 0 || targetIndex >= modRoutingRows)
        return base;

    float sum = base;

    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        const auto& slot = routing[(size_t) targetIndex][i];

        if (! slot.enabled.load (std::memory_order_acquire))
            continue;

        const auto direction = slot.direction.load (std::memory_order_relaxed);
        const auto depth = slot.depth.load (std::memory_order_relaxed);
        // With base 0.4, both depths 0.5 and an LFO value of 0.6 directed up, the unipolar form is
        // 0.8 and the sum becomes 0.4 + 0.25 * 0.8 = 0.6.
        sum = sum + ModulationMaths::assignmentContribution (depth, lfoDepths[i], lfoValues[i], direction);
    }

    // Clamping waits until all LFOs are summed, so opposite pushes can cancel: 0.9 + 0.3 - 0.4
    // gives 0.8, not 0.6.
    return ModulationMaths::settledModulatedValue (sum, base);
}
