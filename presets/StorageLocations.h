#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its per-user files: the preset folder and the settings file beside it.
namespace StorageLocations
{
    // Moves the preset folder, and the settings file with it, when set to a non-empty path.
    inline constexpr const char* presetDirVariable = "VANTARO_PRESET_DIR";

    inline constexpr const char* vendorFolderName = "Drusk";
    inline constexpr const char* productFolderName = "Vantaro";
    inline constexpr const char* presetsFolderName = "Presets";

    // The folder named by "VANTARO_PRESET_DIR", or juce::File() when the variable is unset or empty.
    // A relative value is taken relative to the current working directory.
    juce::File getPresetDirOverride();

    // <roaming application data>/Drusk/Vantaro. When the application-data folder cannot be determined, the
    // user's home folder stands in for it, so nothing is ever written relative to the file-system root.
    juce::File getVendorProductFolder();
}
