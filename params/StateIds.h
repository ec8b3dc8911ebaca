#pragma once

#include <juce_core/juce_core.h>

// Names of the state tree's root properties and child nodes, beside the "PARAM" entries the framework keeps.
namespace StateIds
{
    inline const juce::Identifier parameters { "PARAMETERS" };          // the state tree's type
    inline const juce::Identifier stateVersion { "stateVersion" };
    inline const juce::Identifier currentPreset { "currentPreset" };

    // "currentPreset" of a state whose edits belong to no preset (the preset they came from was deleted). No
    // preset can carry this name: no file name holds a slash. An empty or absent "currentPreset" means the
    // first preset, as it always has.
    inline const juce::String noPresetMarker { "/no preset" };
    inline const juce::Identifier uiScalePercent { "uiScalePercent" };
    inline const juce::Identifier stfuOnPresetChange { "stfuOnPresetChange" }; // reserved, never written
    inline const juce::Identifier modMatrix { "MODMATRIX" };
    inline const juce::Identifier randomSteps { "RANDOMSTEPS" };

    // The framework's own names for one parameter's entry: <PARAM id="size" value="280"/>.
    inline const juce::Identifier parameterEntry { "PARAM" };
    inline const juce::Identifier parameterEntryId { "id" };
    inline const juce::Identifier parameterEntryValue { "value" };

    inline constexpr int currentStateVersion = 1;
}
