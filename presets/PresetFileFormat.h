#pragma once

// How a preset is stored: <name>.vantaro holding <VANTARO_PRESET base="1|0"> around the state tree.
namespace PresetFileFormat
{
    inline constexpr const char* extension = ".vantaro";
    inline constexpr const char* wildcard = "*.vantaro";
    inline constexpr const char* rootTag = "VANTARO_PRESET";
    inline constexpr const char* baseAttribute = "base";

    // The base preset written when the folder holds none.
    inline constexpr const char* initPresetName = "Init";
}
