#include "tests/support/ScopedDataHome.h"

#include "tests/support/TemporaryPresetFolder.h"

#include <cstdlib>

ScopedDataHome::ScopedDataHome()
    : previousDataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})),
      previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
      hadDataHome (std::getenv ("XDG_DATA_HOME") != nullptr),
      dataHome (createFreshTestFolder ("data-home-")),
      homeFolder (createFreshTestFolder ("home-"))
{
    setTestEnvironmentVariable ("XDG_DATA_HOME", dataHome.getFullPathName());
    setTestEnvironmentVariable ("HOME", homeFolder.getFullPathName());
}

ScopedDataHome::~ScopedDataHome()
{
    if (hadDataHome)
        setTestEnvironmentVariable ("XDG_DATA_HOME", previousDataHome);
    else
        unsetTestEnvironmentVariable ("XDG_DATA_HOME");

    setTestEnvironmentVariable ("HOME", previousHome);

    for (const auto& folder : { dataHome, homeFolder })
        if (! folder.deleteRecursively())
            folder.deleteFile();
}
