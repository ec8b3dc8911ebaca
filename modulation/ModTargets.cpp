/*
 * Holds the fixed, ordered table of modulation targets and finds a parameter's place in it by
 * linear search.
 */
#include "modulation/ModTargets.h"

#include "params/ParamIds.h"

// The table is built on the first call and stays put, so callers may keep the reference.
const std::array<ModTarget, numModTargets>& modTargets()
{
    // The order is part of saved routing summaries and of the processor's routing rows: append, never reorder.
    static const std::array<ModTarget, numModTargets> targets { {
        { ParamIds::size, "size" },
        { ParamIds::density, "density" },
        { ParamIds::spray, "spray" },
        { ParamIds::regen, "regen" },
        { ParamIds::blend, "blend" },
        { ParamIds::reverse, "reverse" },
        { ParamIds::feedbackMode, "feedback" },
        { ParamIds::damp, "damp" },
        { ParamIds::drive, "drive" },
        { ParamIds::fall, "fall" },
        { ParamIds::contentionMode, "clip" },
        { ParamIds::level, "level" },
    } };

    return targets;
}

// Compares the parameter ID, not the routing key: "contentionMode" gives 10, while "clip" gives
// -1.
int modTargetIndexOf (const juce::String& parameterId)
{
    const auto& targets = modTargets();

    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].parameterId == parameterId)
            return (int) i;

    return -1;
}
