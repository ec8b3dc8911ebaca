#pragma once

#include <juce_core/juce_core.h>

// Every processor scans its preset folder, so no test may reach the user's real one. The test main points
// "VANTARO_PRESET_DIR" at a fresh folder before any test runs; a test that needs its own empty folder makes
// a ScopedPresetFolder.

// A new, empty folder under the test temp root ("VANTARO_TEST_TEMP_ROOT", else the system temp folder).
juce::File createFreshTestFolder (const juce::String& prefix);

// Sets an environment variable; an empty value is set as empty, not removed.
void setTestEnvironmentVariable (const juce::String& name, const juce::String& value);
void unsetTestEnvironmentVariable (const juce::String& name);

// Records, in the current preset folder's settings file, every factory preset as offered already, as for a user
// who has since removed them all: an instance then finds only the files a test put there. For tests of the preset
// library on its own. Returns false when the settings file could not be written.
bool markFactoryBankOffered();

// Points "VANTARO_PRESET_DIR" at a fresh folder while alive; deletes it and restores the previous value after.
class ScopedPresetFolder
{
public:
    ScopedPresetFolder();
    ~ScopedPresetFolder();

    ScopedPresetFolder (const ScopedPresetFolder&) = delete;
    ScopedPresetFolder& operator= (const ScopedPresetFolder&) = delete;

    const juce::File& folder() const { return path; }

private:
    juce::File path;
    juce::String previousValue;
};
