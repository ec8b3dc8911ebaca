#pragma once

#include <juce_core/juce_core.h>

// What the product takes from the operating system, behind one small interface: the real Windows calls on
// Windows, the closest native equivalent elsewhere.
namespace platform
{
    // The value of an environment variable, or an empty string when it is unset or empty.
    juce::String getEnvironmentVariable (const juce::String& name);

    // The user's roaming application-data folder (%APPDATA% on Windows; the user's application-data folder,
    // ~/.config on Linux, elsewhere). May not exist yet.
    juce::File getRoamingAppDataFolder();

    // Opens a web address in the user's default browser. Returns false when the system refused.
    bool openInDefaultBrowser (const juce::String& address);
}
