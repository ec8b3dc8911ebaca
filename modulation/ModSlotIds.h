#pragma once

#include "modulation/ModTargets.h"

// The property names of one assignment in the "MODMATRIX" node: parameterId + "_lfo" + N + "_enabled",
// "_depth" and "_dir", e.g. "density_lfo2_depth".
struct ModSlotIds
{
    juce::Identifier enabled;
    juce::Identifier depth;
    juce::Identifier dir;
};

// The names for one target and LFO (lfoNumber clamped to 1..4), made once and kept for the life of the
// process. Message thread and state loading only.
const ModSlotIds& getModSlotIds (const ModTarget& target, int lfoNumber);
