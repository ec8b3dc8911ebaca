#pragma once

#include "modulation/ModSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The audio thread's copy of the modulation assignments, one row per target, and the formula that applies them.
class ModRouter
{
public:
    ModRouter() = default;

    // Message thread: copies the "MODMATRIX" node. Call it on every change of the node and after the whole tree
    // was replaced.
    void rebuild (const juce::AudioProcessorValueTreeState& state);

    // Audio thread: a normalised value moved by the LFOs assigned to the target, clamped to 0..1. A target index
    // outside the rows passes the value through untouched.
    float apply (int targetIndex, float base, const float (&lfoValues)[numLfos],
                 const float (&lfoDepths)[numLfos]) const noexcept;

    // One assignment as the audio thread sees it. Any thread.
    const ModSlot& slot (int targetIndex, int lfoIndex) const noexcept
    {
        return routing[(size_t) targetIndex][(size_t) lfoIndex];
    }

private:
    ModRouting routing;

    JUCE_DECLARE_NON_COPYABLE (ModRouter)
};
