#include "tests/support/TemporaryPresetFolder.h"

#include "presets/FactoryBank.h"
#include "presets/StorageLocations.h"

#include <cstdlib>

juce::File createFreshTestFolder (const juce::String& prefix)
{
    const auto rootPath = juce::SystemStats::getEnvironmentVariable ("VANTARO_TEST_TEMP_ROOT", {});
    const auto root = juce::File::isAbsolutePath (rootPath) ? juce::File (rootPath)
                                                            : juce::File::getSpecialLocation (juce::File::tempDirectory);
    root.createDirectory();

    const auto folder = root.getNonexistentChildFile (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                                      {}, false);
    folder.createDirectory();
    return folder;
}

void setTestEnvironmentVariable (const juce::String& name, const juce::String& value)
{
   #if JUCE_WINDOWS
    _putenv_s (name.toRawUTF8(), value.toRawUTF8());
   #else
    setenv (name.toRawUTF8(), value.toRawUTF8(), 1);
   #endif
}

void unsetTestEnvironmentVariable (const juce::String& name)
{
   #if JUCE_WINDOWS
    _putenv_s (name.toRawUTF8(), "");
   #else
    unsetenv (name.toRawUTF8());
   #endif
}

bool markFactoryBankOffered()
{
    juce::StringArray names;

    for (const auto& preset : FactoryBank::getPresets())
        names.add (preset.name);

    return FactoryBank::recordOffered (names);
}

ScopedPresetFolder::ScopedPresetFolder()
    : path (createFreshTestFolder ("presets-")),
      previousValue (juce::SystemStats::getEnvironmentVariable (StorageLocations::presetDirVariable, {}))
{
    setTestEnvironmentVariable (StorageLocations::presetDirVariable, path.getFullPathName());
}

ScopedPresetFolder::~ScopedPresetFolder()
{
    setTestEnvironmentVariable (StorageLocations::presetDirVariable, previousValue);
    path.deleteRecursively();
}
