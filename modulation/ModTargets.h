#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One parameter the LFOs can move: its ID, and the short name the modulation page lists it by.
struct ModTarget
{
    juce::String parameterId;
    juce::String routingKey;
};

inline constexpr int numModTargets = 12;

// The modulation targets. A target's position in this list is its index everywhere: the rows of the
// processor's routing, the engine inputs' target indices.
const std::array<ModTarget, numModTargets>& modTargets();

// The index of the target with this parameter ID, or -1 when the parameter is not a target.
int modTargetIndexOf (const juce::String& parameterId);
