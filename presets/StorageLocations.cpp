/*
 * Computes folder paths afresh on each call, from an environment variable and the platform layer;
 * no result is cached and no folder is created here.
 */
#include "presets/StorageLocations.h"

#include "platform/Platform.h"

namespace StorageLocations
{
    juce::File getPresetDirOverride()
    {
        const auto value = platform::getEnvironmentVariable (presetDirVariable);

        if (value.isEmpty())
            return {};

        // juce::File insists on absolute paths; resolve a relative one the way a shell would.
        if (juce::File::isAbsolutePath (value))
            return juce::File (value);

        // getChildFile also resolves dot segments: with the working directory /home/u, "../p"
        // becomes /home/p.
        return juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }

    juce::File getVendorProductFolder()
    {
        auto base = platform::getRoamingAppDataFolder();

        if (base == juce::File())
            base = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        return base.getChildFile (vendorFolderName).getChildFile (productFolderName);
    }
}
