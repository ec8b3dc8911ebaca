#include "tests/fuzz/FuzzHarness.h"

#include "presets/FactoryBank.h"
#include "presets/GlobalSettings.h"
#include "presets/StateFromXml.h"
#include "presets/StorageLocations.h"
#include "params/StateIds.h"
#include "tests/support/StateContent.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <cstdio>
#include <cstdlib>

namespace
{
    std::unique_ptr<FuzzHarness> harness;

    void tearDownHarness()
    {
        harness.reset();
    }

    // A state far from the defaults in every value, with every assignment and random step written, the window
    // at 150 % and the base preset selected.
    juce::MemoryBlock makeBaselineState()
    {
        VantaroAudioProcessor processor;
        setEveryParameterAwayFromDefault (processor);
        writeEveryAssignment (processor.apvts.state);
        writeEveryRandomStep (processor.apvts.state);
        processor.apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr);
        processor.presetManager.setCurrentPreset (0);

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }
}

void FuzzHarness::initialise (const char* fuzzerName)
{
    harness.reset (new FuzzHarness (fuzzerName));
    std::atexit (tearDownHarness);
}

FuzzHarness& FuzzHarness::get()
{
    return *harness;
}

FuzzHarness::FuzzHarness (const char* fuzzerName)
    : name (fuzzerName),
      framework (std::make_unique<juce::ScopedJuceInitialiser_GUI>()),
      root (createFreshTestFolder (name + "-")),
      presetFolder (root.getChildFile ("presets")),
      scratchFolder (root.getChildFile ("scratch"))
{
    juce::Logger::setCurrentLogger (&assertionsAbort);
    presetFolder.createDirectory();
    scratchFolder.createDirectory();
    setTestEnvironmentVariable (StorageLocations::presetDirVariable, presetFolder.getFullPathName());

    // The plug-in writes both files itself: the first processor writes the base preset, the settings page's
    // save writes the settings (memory cleared on every preset load, as a new user has it).
    // The factory bank counts as offered already, as for a user who has since removed every factory preset:
    // the folder holds the base preset and the settings file alone, and every input meets the library as it
    // stood before the bank existed.
    juce::StringArray factoryNames;
    for (const auto& preset : FactoryBank::getPresets())
        factoryNames.add (preset.name);
    FactoryBank::recordOffered (factoryNames);

    baselineState = makeBaselineState();

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (baselineState.getData(), (int) baselineState.getSize()))
        baselineTree = stateFromXml (*xml);

    writeGlobalSettings (GlobalSettingsDefaults::windowSizePercent, true);

    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false))
        file.loadFileAsData (originalFiles[file.getFileName()]);
}

FuzzHarness::~FuzzHarness()
{
    if (numInputs > 0)
    {
        const auto perInput = [this] (double ms) { return ms / numInputs; };
        auto rest = totalInputMs;

        for (auto ms : phaseMs)
            rest -= ms;

        std::fprintf (stderr, "%s: slowest input %.1f ms\n", name.toRawUTF8(), slowestInputMs);
        std::fprintf (stderr, "%s: %d inputs, %.2f ms each: processor %.2f, round trip %.2f, audio %.2f, folder %.2f, "
                              "the rest %.2f\n",
                      name.toRawUTF8(), numInputs, perInput (totalInputMs), perInput (phaseMs[(size_t) Phase::processor]),
                      perInput (phaseMs[(size_t) Phase::roundTrip]), perInput (phaseMs[(size_t) Phase::audio]),
                      perInput (phaseMs[(size_t) Phase::folder]), perInput (rest));
    }

    root.deleteRecursively();
    juce::Logger::setCurrentLogger (nullptr);
}

void FuzzHarness::AssertionsAbort::logMessage (const juce::String& message)
{
    // Assertions the framework's XML code raises about the input it reads, and nothing else: its parser checks
    // that every tag and attribute name it reads is a valid XML name, asserts when not, and keeps the name; its
    // settings reader matches the root tag ignoring case and asserts when the file's case differs, then reads
    // the file all the same. No memory error follows (ASan watches the same inputs); a hostile file is entitled
    // to odd names.
    static const char* const parserInputChecks[] = {
        "juce_XmlElement.cpp:72",   // XmlAttributeNode: an attribute name that is not a valid XML name
        "juce_XmlElement.cpp:103",  // XmlElement: a tag name that is not a valid XML name
        "juce_XmlElement.cpp:476",  // hasTagName: a settings file's root tag in another case than ours
    };

    std::fprintf (stderr, "%s\n", message.toRawUTF8());

    if (! message.contains ("JUCE Assertion failure"))
        return;

    for (const auto* site : parserInputChecks)
        if (message.endsWith (site))
            return;

    std::abort();
}

std::unique_ptr<VantaroAudioProcessor> FuzzHarness::createProcessor (PresetManager::FirstScan presetScan) const
{
    const PhaseTimer timer (Phase::processor);
    auto processor = std::make_unique<VantaroAudioProcessor> (presetScan);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    processor->getEngine().setRandomSeed (7);
    restoreBaseline (*processor);
    return processor;
}

void FuzzHarness::restoreBaseline (VantaroAudioProcessor& processor) const
{
    // What setStateInformation does with the chunk once parsed.
    processor.applyState (baselineTree, false);
    processor.presetManager.syncWithRestoredState();
}

const juce::MemoryBlock& FuzzHarness::getOriginalContent (const juce::String& fileName) const
{
    static const juce::MemoryBlock none;
    const auto found = originalFiles.find (fileName);
    return found != originalFiles.end() ? found->second : none;
}

bool FuzzHarness::writeExactly (const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
        return false;

    out.write (data, size);
    out.flush();
    return out.getStatus().wasOk();
}

FuzzHarness::InputTimer::InputTimer()
    : start (std::chrono::steady_clock::now())
{
}

FuzzHarness::InputTimer::~InputTimer()
{
    const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    auto& self = get();
    self.slowestInputMs = juce::jmax (self.slowestInputMs, elapsed);
    self.totalInputMs += elapsed;
    ++self.numInputs;
}

FuzzHarness::PhaseTimer::PhaseTimer (Phase p)
    : phase (p), start (std::chrono::steady_clock::now())
{
}

FuzzHarness::PhaseTimer::~PhaseTimer()
{
    get().phaseMs[(size_t) phase] += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
