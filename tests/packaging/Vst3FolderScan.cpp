// Scans the folders a host searches for VST3 plug-ins by default (the framework's list, on Linux ~/.vst3,
// /usr/lib/vst3 and /usr/local/lib/vst3) and loads what it finds the way a DAW's plug-in scan does. One line per
// plug-in: name|maker|version|category|where it was found. The install checks read it to see an installed
// Vantaro as a host would, by looking in the usual places, not by being told where it is.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;

    const auto found = format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false);

    for (const auto& path : found)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, path);

        if (types.isEmpty())
            std::cout << "unloadable|||" << "|" << path << '\n';

        for (const auto* type : types)
            std::cout << type->name << '|' << type->manufacturerName << '|' << type->version << '|'
                      << type->category << '|' << type->fileOrIdentifier << '\n';
    }

    return 0;
}
