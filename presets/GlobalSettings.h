#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The per-user preferences shared by every instance in every project. The file is opened for each read or
// write and closed right after, so every read sees what another instance may have written meanwhile.
namespace SettingsKeys
{
    inline constexpr const char* windowSizeGlobal = "windowSizeGlobal"; // double, percent
    inline constexpr const char* stfuOnLoadGlobal = "stfuOnLoadGlobal"; // bool: loading a preset clears the memory
    inline constexpr const char* factoryPresetsOffered = "factoryPresetsOffered"; // "|"-separated factory preset names
}

namespace GlobalSettingsDefaults
{
    inline constexpr double windowSizePercent = 100.0;
    inline constexpr bool stfuOnLoad = true;
}

// "VANTARO_PRESET_DIR" when set (the settings then sit beside the presets), else <app data>/Drusk/Vantaro.
juce::File getSettingsFolder();

// <settings folder>/Vantaro.settings.
juce::File getGlobalSettingsFile();

// Whether the file exists and is neither read nor ever saved over: too large or too deeply nested to parse
// safely, holding a document type, or in one of the framework's binary forms, which we never write.
bool isRefusedSettingsFile (const juce::File& file);

// Creates the settings folder if needed and opens the file, reading it at once if it exists.
std::unique_ptr<juce::PropertiesFile> openGlobalSettings();

double readWindowSizeGlobal();
bool readStfuOnLoadGlobal();

// The settings page's save: stores both values and writes the file now. Keys the file holds besides these
// two are kept. Returns false when the file could not be written.
bool writeGlobalSettings (double windowSizePercent, bool stfuOnLoad);
