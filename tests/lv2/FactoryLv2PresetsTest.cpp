// The factory bank as LV2 hosts find it: the preset bundle beside Vantaro.lv2, listed for the plug-in by lilv and
// restored through lilv into the built bundle by the framework's LV2 hosting (its programs are the plug-in's
// presets, as lilv relates them). Each must sound exactly like the presets page's load of the same preset, played
// by the built VST3 module given that state and by the page's processor itself in this process: the two modules
// and this binary are built from the same library and agree to the bit.

#include "presets/FactoryBank.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/SeededRendering.h"
#include "tests/support/TestSignals.h"
#include "tools/hostkit/HostedLv2Plugin.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3HostState.h"
#include "tools/hostkit/PresetsPageLoad.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    const juce::File lv2Bundle { VANTARO_LV2_BUNDLE };
    const juce::File vst3Bundle { VANTARO_VST3_BUNDLE };

    std::unique_ptr<juce::AudioPluginInstance> loadLv2()
    {
        juce::String error;
        auto instance = loadHostedLv2Plugin (lv2Bundle, JucePlugin_LV2URI, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
}

TEST (FactoryLv2Presets, ListedForThePluginAndEachRestoredSoundsBitForBitAsThePresetsPagesLoad)
{
    const ScopedGrainSeed seed (2718);
    const auto input = noise (2, 48000, 0.5f, 31);

    const auto lister = loadLv2();
    ASSERT_NE (lister, nullptr);

    // Besides the bank, lilv finds the one preset the framework's generator declares in the plug-in's own
    // manifest: its single program, "Default".
    std::map<juce::String, int> programs;
    for (int i = 0; i < lister->getNumPrograms(); ++i)
        programs[lister->getProgramName (i)] = i;

    EXPECT_EQ (programs.size(), FactoryBank::getPresets().size() + 1);
    EXPECT_EQ (programs.count ("Default"), 1u);

    for (const auto& factoryPreset : FactoryBank::getPresets())
    {
        const auto& name = factoryPreset.name;
        SCOPED_TRACE (name.toStdString());

        ASSERT_NE (programs.find (name), programs.end()) << "lilv does not list the preset for the plug-in";

        // A host picks the preset from the instance it applies it to: each instance's lilv world lists the presets
        // in an order of its own.
        auto restored = loadLv2();
        ASSERT_NE (restored, nullptr);
        int program = -1;
        for (int i = 0; i < restored->getNumPrograms() && program < 0; ++i)
            program = restored->getProgramName (i) == name ? i : -1;
        ASSERT_GE (program, 0);
        restored->setCurrentProgram (program);

        juce::String error;
        const auto page = loadFactoryPresetInProcess (name, error);
        ASSERT_NE (page, nullptr) << error;
        juce::MemoryBlock pageChunk;
        page->getStateInformation (pageChunk);
        const auto pageState = hostStateCarrying (pageChunk);
        auto fromPage = loadHostedPlugin (vst3Bundle, 48000.0, 512, error);
        ASSERT_NE (fromPage, nullptr) << error;
        fromPage->setStateInformation (pageState.getData(), (int) pageState.getSize());

        const auto heardFromLv2 = renderOnTransport (*restored, input);
        const auto heardFromPage = renderOnTransport (*fromPage, input);
        const auto heardInProcess = renderOnTransport (*page, input);
        EXPECT_EQ (firstDifference (heardFromLv2, heardFromPage), -1) << "the LV2 and the VST3 module";
        EXPECT_EQ (firstDifference (heardInProcess, heardFromPage), -1) << "the VST3 module and this process";
    }
}
