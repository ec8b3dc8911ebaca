#pragma once

#include "params/StateIds.h"

// Root properties that describe the view or the bookkeeping rather than the sound: changing them is neither
// an undoable edit nor a modification of the current preset.
inline bool isBookkeepingRootProperty (const juce::Identifier& property)
{
    return property == StateIds::uiScalePercent || property == StateIds::currentPreset
        || property == StateIds::stfuOnPresetChange || property == StateIds::stateVersion;
}
