// Writes the factory bank's preset files from its design, through the plug-in's own code.
//   vantaro-bank <folder>          writes <name>.vantaro for every designed preset into the folder (resources/presets)
//   vantaro-bank --table           prints name, description and recipe per preset, tab-separated, in design order

#include "presets/StorageLocations.h"
#include "tools/vantaro-bank/FactoryPresetBuilder.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() != 1 || args[0].startsWith ("-h"))
    {
        std::cerr << "usage: vantaro-bank <folder> | --table\n";
        return 2;
    }

    if (args[0] == "--table")
    {
        for (const auto& design : FactoryBankDesign::bank())
            std::cout << design.name << '\t' << design.description << '\t' << FactoryBankDesign::recipe (design) << '\n';

        return 0;
    }

    // The processors that build the presets scan a preset folder of their own, never the user's.
    const juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    setenv (StorageLocations::presetDirVariable, scratch.getFile().getFullPathName().toRawUTF8(), 1);

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    folder.createDirectory();

    try
    {
        // Stale presets go: the folder holds the bank exactly.
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.vantaro"))
            old.deleteFile();

        for (const auto& design : FactoryBankDesign::bank())
        {
            const auto bytes = buildFactoryPresetFile (design);

            if (! folder.getChildFile (juce::String (design.name) + ".vantaro").replaceWithData (bytes.getData(), bytes.getSize()))
                throw std::runtime_error ("cannot write into " + folder.getFullPathName().toStdString());
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vantaro-bank: " << e.what() << '\n';
        scratch.getFile().deleteRecursively();
        return 1;
    }

    scratch.getFile().deleteRecursively();
    std::cout << "vantaro-bank: " << FactoryBankDesign::bank().size() << " presets written to " << folder.getFullPathName() << '\n';
    return 0;
}
