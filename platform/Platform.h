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

    // Shows a folder in the system's file browser. Anything that is not a folder (a program, a document) is
    // never opened or run: returns false.
    bool openFolder (const juce::File& folder);

    // Moves a file to the user's trash (the recycle bin on Windows), where it can still be recovered. Where a
    // Linux user has no trash folder yet, the standard one is created first, as desktops do. Returns false,
    // with the file where it was, when it could not be moved.
    bool moveToTrash (const juce::File& file);
}
