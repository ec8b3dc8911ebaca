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
}

#endif
