#pragma once

#include "processor/VantaroAudioProcessor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

// libFuzzer's entry points, defined by each fuzzer.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// What a fuzzer keeps across its inputs: the framework, initialised once; a real preset folder of its own,
// named by VANTARO_PRESET_DIR, holding the base preset and a settings file as the plug-in wrote them; and a
// distinctive state every input starts from, so an input that changes nothing is told from one that restores
// the defaults.
//
// Each input gets a fresh processor. The processor carries audio-thread state no public call resets (LFO
// cycles, the chaos clock, control ramps, the stfu edge, open gestures): reused, one input would leave it for
// the next, and a crash would only replay after the same sequence. Fresh, every artefact replays on its own.
class FuzzHarness
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    // From LLVMFuzzerInitialize. Everything is torn down at exit, before the framework's own statics go.
    static void initialise (const char* fuzzerName);
    static FuzzHarness& get();

    // A processor prepared to play, with a fixed random seed, holding the baseline state; its preset library
    // has scanned the folder as it is now.
    std::unique_ptr<VantaroAudioProcessor> createProcessor() const;

    const juce::MemoryBlock& getBaselineState() const noexcept { return baselineState; }
    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

    // A folder of the fuzzer's own outside the preset folder, for files the checks write.
    const juce::File& getScratchFolder() const noexcept { return scratchFolder; }

    // The exact bytes a file of the preset folder had when the harness made it, to put it back after an input.
    const juce::MemoryBlock& getOriginalContent (const juce::String& fileName) const;

    // Puts exactly these bytes in the file, an empty file included (the framework's replaceWithData deletes
    // the file when given nothing).
    static bool writeExactly (const juce::File& file, const void* data, size_t size);

    // Times one input; the slowest is reported at exit.
    class InputTimer
    {
    public:
        InputTimer();
        ~InputTimer();

    private:
        std::chrono::steady_clock::time_point start;
    };

    ~FuzzHarness();

private:
    explicit FuzzHarness (const char* fuzzerName);

    // As in the tests, a failed framework assertion is a failure: here it aborts, and the input is kept.
    class AssertionsAbort final : public juce::Logger
    {
        void logMessage (const juce::String& message) override;
    };

    juce::String name;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
    AssertionsAbort assertionsAbort;
    juce::File root, presetFolder, scratchFolder;
    juce::MemoryBlock baselineState;
    std::map<juce::String, juce::MemoryBlock> originalFiles;
    double slowestInputMs = 0.0;
};
