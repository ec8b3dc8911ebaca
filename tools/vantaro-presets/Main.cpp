// Writes the factory bank for hosts' own preset browsers, through the built module:
//   vantaro-presets <Vantaro.vst3> <VST3 preset folder> <LV2 preset bundle> <LV2 plug-in URI>
// Each factory preset is loaded as the presets page loads it, handed to the built VST3 module as a host hands it a
// saved state, and saved from the module's component as a .vstpreset (one per preset, named after it); the same
// state goes into the LV2 preset bundle. The folder and the bundle end up holding the bank exactly.

#include "presets/FactoryBank.h"
#include "presets/StorageLocations.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ModuleLocation.h"
#include "tools/hostkit/PresetsPageLoad.h"
#include "tools/hostkit/Vst3HostState.h"
#include "tools/vantaro-bank/FactoryBankDesign.h"
#include "tools/vantaro-presets/Lv2PresetBundle.h"
#include "tools/vantaro-presets/Vst3PresetWriter.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace
{
    [[noreturn]] void fail (const juce::String& why)   { throw std::runtime_error (why.toStdString()); }

    const FactoryClassInfo& audioModuleClass (const FactoryInfo& factory)
    {
        for (const auto& c : factory.classes)
            if (c.category == "Audio Module Class")
                return c;

        fail ("the module's factory has no audio module class");
    }

    void writeAll (const juce::File& vst3Bundle, const juce::File& vst3Folder, const juce::File& lv2Bundle,
                   const juce::String& lv2Uri)
    {
        juce::String error;
        const auto factory = readModuleFactory (findModuleBinary (vst3Bundle), error);

        if (! factory)
            fail (error);

        const auto& component = audioModuleClass (*factory);
        auto hosted = loadHostedPlugin (vst3Bundle, 48000.0, 512, error);

        if (hosted == nullptr)
            fail (error);

        const auto& designs = FactoryBankDesign::bank();

        if (designs.size() != FactoryBank::getPresets().size())
            fail ("the bank's design and the presets built into the plug-in differ in number: rebuild them with vantaro-bank");

        if (! vst3Folder.createDirectory())
            fail ("cannot create " + vst3Folder.getFullPathName());

        // Stale presets go: the folder holds the bank exactly.
        for (const auto& old : vst3Folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
            old.deleteFile();

        std::vector<Lv2Preset> lv2Presets;

        for (const auto& design : designs)
        {
            const juce::String name (juce::CharPointer_UTF8 (design.name));
            const juce::String description (juce::CharPointer_UTF8 (design.description));

            const auto loaded = loadFactoryPresetInProcess (name, error);

            if (loaded == nullptr)
                fail (error);

            juce::MemoryBlock chunk;
            loaded->getStateInformation (chunk);

            // The module takes the state as from a reopened project, and must hold exactly what the page loaded.
            const auto hostState = hostStateCarrying (chunk);
            hosted->setStateInformation (hostState.getData(), (int) hostState.getSize());

            const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

            if (xml == nullptr || ! pluginStateOf (*hosted).isEquivalentTo (juce::ValueTree::fromXml (*xml)))
                fail ("the built module does not hold \"" + name + "\" as the presets page loads it");

            const auto file = writeVst3Preset (*hosted, component.classIdWords,
                                               vst3PresetMetaInfo ({ component.name, component.subCategories, name, description }));

            if (file.isEmpty())
                fail ("the VST3 SDK's writer could not save \"" + name + "\" from the module's component");

            const auto target = vst3Folder.getChildFile (name + ".vstpreset");

            if (! target.replaceWithData (file.getData(), file.getSize()))
                fail ("cannot write " + target.getFullPathName());

            lv2Presets.push_back ({ name, description, chunk });
        }

        if (! writeLv2PresetBundle (lv2Bundle, lv2Uri, lv2Presets, error))
            fail (error);
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() != 4)
    {
        std::cerr << "usage: vantaro-presets <Vantaro.vst3> <VST3 preset folder> <LV2 preset bundle> <LV2 plug-in URI>\n";
        return 2;
    }

    // The processors scan a preset folder of their own, never the user's: the bank is installed there fresh.
    const juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    setenv (StorageLocations::presetDirVariable, scratch.getFile().getFullPathName().toRawUTF8(), 1);

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    int status = 0;

    try
    {
        writeAll (cwd.getChildFile (args[0]), cwd.getChildFile (args[1]), cwd.getChildFile (args[2]), args[3]);
        std::cout << "vantaro-presets: " << FactoryBankDesign::bank().size() << " presets written to "
                  << args[1] << " and " << args[2] << '\n';
    }
    catch (const std::exception& e)
    {
        std::cerr << "vantaro-presets: " << e.what() << '\n';
        status = 1;
    }

    scratch.getFile().deleteRecursively();
    return status;
}
