#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The presets Vantaro ships with: preset files embedded in the module, written into the user's preset folder as
// base presets. A user's folder is the user's: nothing there is ever overwritten, and a factory preset the user
// renamed or deleted does not come back on its own. The settings file remembers every factory preset the folder
// was ever offered, so a later release writes only the presets it adds.
namespace FactoryBank
{
    struct Preset
    {
        juce::String name;       // the file name without its extension
        const void* data = nullptr; // the whole preset file, byte for byte as the plug-in saves it
        size_t size = 0;
    };

    // Every preset of the bank, in the order they were designed (the bank's own order, not the list's).
    const std::vector<Preset>& getPresets();

    // The bank's preset of that name, ignoring case, or nullptr.
    const Preset* findPreset (const juce::String& name);

    // At an instance's start: writes the bank's presets the folder was never offered. A name already taken in
    // the folder (a user's file, ours from before, anything) is left as it is. A name is recorded as offered in
    // the settings file once its preset file is there (written now or found), so a write that failed is tried
    // again at the next start; when the settings file cannot be read, nothing is written, so a preset the user
    // removed never reappears. Returns the number of files written.
    int installNew (const juce::File& folder);

    // The presets page's way back: writes every preset of the bank whose name is free in the folder, offered
    // before or not, and overwrites nothing. Returns the number of files written.
    int restoreMissing (const juce::File& folder);

    // The names the settings file records as offered (what installNew will not write again), and adding to that
    // record, keeping every other key of the file. recordOffered is false when the file could not be written.
    juce::StringArray readOfferedNames();
    bool recordOffered (const juce::StringArray& names);
}
