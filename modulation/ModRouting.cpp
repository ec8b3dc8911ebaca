#include "modulation/ModMatrix.h"
#include "processor/VantaroAudioProcessor.h"

// The audio thread's copy of the assignments, and the modulation formula it applies once per block.

void VantaroAudioProcessor::rebuildModRouting()
{
    const auto& targets = modTargets();

    for (size_t t = 0; t < modRouting.size() && t < targets.size(); ++t)
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto assignment = readModSlot (apvts, targets[t], n);
            auto& slot = modRouting[t][(size_t) n - 1];

            // enabled last, with release: a block that sees it on also sees the depth and direction that came with it
            slot.depth.store (assignment.depth, std::memory_order_relaxed);
            slot.direction.store (assignment.direction, std::memory_order_relaxed);
            slot.enabled.store (assignment.enabled, std::memory_order_release);
        }
    }
}

float VantaroAudioProcessor::applyModulation (int targetIndex, float base, const float (&lfoValues)[numLfos],
                                              const float (&lfoDepths)[numLfos]) const
{
    if (targetIndex < 0 || targetIndex >= modRoutingRows)
        return base;

    float sum = base;

    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        const auto& slot = modRouting[(size_t) targetIndex][i];

        if (! slot.enabled.load (std::memory_order_acquire))
            continue;

        const auto direction = slot.direction.load (std::memory_order_relaxed);
        const auto depth = slot.depth.load (std::memory_order_relaxed);
        const float unipolar = (lfoValues[i] + 1.0f) * 0.5f;
        const float contribution = direction == (int) ModDirection::Up     ? unipolar
                                 : direction == (int) ModDirection::Down   ? -unipolar
                                                                           : lfoValues[i];
        sum = sum + (depth * lfoDepths[i]) * contribution;
    }

    // Extreme values from a damaged state can cancel to NaN; the set point is the only safe answer then.
    if (std::isnan (sum))
        sum = base;

    return juce::jlimit (0.0f, 1.0f, sum);
}
