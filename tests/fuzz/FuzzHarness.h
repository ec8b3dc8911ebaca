#pragma once

#include "processor/VantaroAudioProcessor.h"

#include <array>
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
// One processor per input is enough: what the checks once asked of a second one (a state restored over a
// different one) they ask of the same processor, put back to the baseline by a restore (FuzzOracle).
class FuzzHarness
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    // From LLVMFuzzerInitialize. Everything is torn down at exit, before the framework's own statics go.
    static void initialise (const char* fuzzerName);
    static FuzzHarness& get();

    // A processor prepared to play, with a fixed random seed, holding the baseline state. Its preset library
    // has scanned the folder as it is now, or, with FirstScan::onRefresh, lists nothing and has read nothing.
    std::unique_ptr<VantaroAudioProcessor> createProcessor (PresetManager::FirstScan presetScan = PresetManager::FirstScan::now) const;

    const juce::MemoryBlock& getBaselineState() const noexcept { return baselineState; }

    // Puts the processor's state back to the baseline exactly as a host's restore of the baseline chunk does,
    // from the tree that chunk parses to: parsed once, since the parse is most of a restore's time here.
    void restoreBaseline (VantaroAudioProcessor& processor) const;
    const juce::File& getPresetFolder() const noexcept { return presetFolder; }

    // A folder of the fuzzer's own outside the preset folder, for files the checks write.
    const juce::File& getScratchFolder() const noexcept { return scratchFolder; }

    // The exact bytes a file of the preset folder had when the harness made it, to put it back after an input.
    const juce::MemoryBlock& getOriginalContent (const juce::String& fileName) const;

    // Puts exactly these bytes in the file, an empty file included (the framework's replaceWithData deletes
    // the file when given nothing).
    static bool writeExactly (const juce::File& file, const void* data, size_t size);

    // Times one input; the slowest, and the mean time per input with the phases below, are reported at exit.
    class InputTimer
    {
    public:
        InputTimer();
        ~InputTimer();

    private:
        std::chrono::steady_clock::time_point start;
    };

    // Where an input's time goes: building the processor, the round trip of its state, playing it, reading
    // the preset folder. The rest is the input's own checks and tearing the processor down.
    enum class Phase { processor, roundTrip, audio, folder, count };

    class PhaseTimer
    {
    public:
        explicit PhaseTimer (Phase);
        ~PhaseTimer();

    private:
        Phase phase;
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
    juce::ValueTree baselineTree;
    std::map<juce::String, juce::MemoryBlock> originalFiles;
    double slowestInputMs = 0.0, totalInputMs = 0.0;
    int numInputs = 0;
    std::array<double, (size_t) Phase::count> phaseMs {};
};
