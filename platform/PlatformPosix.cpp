#include "platform/Platform.h"

#if ! JUCE_WINDOWS

#include <cstdlib>

namespace platform
{
    juce::String getEnvironmentVariable (const juce::String& name)
    {
        if (const auto* value = std::getenv (name.toRawUTF8()))
            return juce::String::fromUTF8 (value);

        return {};
    }

    juce::File getRoamingAppDataFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    bool openInDefaultBrowser (const juce::String& address)
    {
        return juce::URL (address).launchInDefaultBrowser();
    }

    bool openFolder (const juce::File& folder)
    {
        // The framework would run an executable file, or open a document in its application.
        if (! folder.isDirectory())
            return false;

        return folder.startAsProcess();
    }

    bool moveToTrash (const juce::File& file)
    {
        const juce::File home (getEnvironmentVariable ("HOME"));

        if (home.isDirectory() && ! home.getChildFile (".Trash").isDirectory())
            home.getChildFile (".local/share/Trash/files").createDirectory();

        return file.moveToTrash() && ! file.exists();
    }
}

#endif
