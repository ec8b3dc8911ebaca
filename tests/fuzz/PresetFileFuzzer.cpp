// A preset file in the user's preset folder: listed by the library, then loaded as the user would load it.

#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "tests/fuzz/FuzzHarness.h"
#include "tests/fuzz/FuzzOracle.h"

#include <cstddef>
#include <cstdint>

namespace
{
    constexpr const char* fuzzedName = "Fuzzed";

    void expectLibraryShowsOnlyTheBasePreset (VantaroAudioProcessor& processor)
    {
        const auto& library = processor.presetManager;
        FuzzOracle::expect (library.getPresetNames() == juce::StringArray (PresetFileFormat::initPresetName),
                            "a refused preset file changed the library's list");
        FuzzOracle::expect (library.getCurrentIndex() == 0 && ! library.isModified(),
                            "a refused preset file changed the library's selection or modified flag");
    }

    // The loaded preset as the library sees it, and what saving it as a preset and loading that gives back.
    void expectLoadedPreset (VantaroAudioProcessor& processor, int index)
    {
        const auto& harness = FuzzHarness::get();
        auto& library = processor.presetManager;

        FuzzOracle::expect (library.getCurrentIndex() == index && ! library.isModified(),
                            "a loaded preset is not the current, unmodified one");
        FuzzOracle::expect (processor.apvts.state[StateIds::currentPreset].toString() == fuzzedName,
                            "the state does not name the preset just loaded");
        FuzzOracle::expect ((double) processor.apvts.state[StateIds::uiScalePercent] == 150.0,
                            "a preset load changed the window's scale");
        FuzzOracle::expect (processor.clearRequested.load(), "a preset load did not ask for the memory to be cleared");

        // What a preset holds (the state without the view and bookkeeping properties) survives saving it as a
        // preset and loading that.
        const auto held = library.createPresetState();
        const auto resaved = harness.getScratchFolder().getChildFile ("Resaved.vantaro");
        FuzzOracle::expect (PresetManager::writePresetFile (resaved, held, false), "a loaded preset cannot be saved as one");

        bool isBase = true;
        const auto tree = PresetManager::readPresetFile (resaved, isBase);
        FuzzOracle::expect (tree.isValid() && ! isBase, "a preset just written does not read back");
        processor.applyState (tree, true);
        FuzzOracle::expect (library.createPresetState().toXmlString() == held.toXmlString(), "a loaded preset, saved and loaded again, differs");

        FuzzOracle::expectStateRestoresAsItself (processor);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::initialise ("preset-file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const FuzzHarness::InputTimer timer;
    const auto& harness = FuzzHarness::get();

    const auto file = PresetManager::getPresetFile (fuzzedName);
    FuzzOracle::expect (FuzzHarness::writeExactly (file, data, size), "the preset file could not be written");
    const auto folderBefore = FuzzOracle::readFolder (harness.getPresetFolder());

    auto processor = harness.createProcessor();
    auto& library = processor->presetManager;

    // The library lists a file exactly when the reader takes it; a refused file is a file the list leaves out.
    bool isBase = false;
    const auto taken = PresetManager::readPresetFile (file, isBase).isValid();
    const auto index = library.indexOf (fuzzedName);
    FuzzOracle::expect (taken == (index >= 0), "the library lists a preset file the reader refuses, or the reverse");

    if (index < 0)
    {
        expectLibraryShowsOnlyTheBasePreset (*processor);
        FuzzOracle::expectSameState (FuzzOracle::saveState (*processor), harness.getBaselineState(), "a refused preset file changed the state");
    }
    else
    {
        FuzzOracle::expect (library.getPreset (index).isBase == isBase, "the library lists a preset with another kind");
        library.loadPreset (index);
        expectLoadedPreset (*processor, index);
    }

    FuzzOracle::expectEveryParameterFinite (*processor);
    FuzzOracle::expectAudioFiniteAndBounded (*processor);

    // Listing and loading read the user's files and never write them: the fuzzed one included.
    FuzzOracle::expectFolderUnchanged (folderBefore, harness.getPresetFolder());
    return 0;
}
