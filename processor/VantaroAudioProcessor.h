#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/GrainEngine.h"
#include "modulation/LfoBank.h"
#include "modulation/LfoPhaseSource.h"
#include "modulation/ModRouter.h"
#include "presets/PresetManager.h"
#include "processor/EngineInputs.h"
#include "processor/UserEditRecorder.h"

#include <array>
#include <atomic>

class VantaroAudioProcessor : public juce::AudioProcessor,
                              public LfoPhaseSource,
                              private juce::ValueTree::Listener,
                              public juce::Timer,
                              private juce::AudioProcessorListener
{
public:
    VantaroAudioProcessor();

    // A processor whose preset library may skip its first scan of the preset folder, for the fuzzers: they
    // build one per input, and the state chunk's never looks at the library. The plug-in formats use the
    // constructor above, which scans.
    explicit VantaroAudioProcessor (PresetManager::FirstScan presetScan);
    ~VantaroAudioProcessor() override;

    // When set to a whole number, the grains' random placement starts from it instead of a random seed, so that
    // a rendering through a built module repeats sample for sample: the host-level tests compare a host's load of
    // a preset with the presets page's that way. A musician's instance never sees it set.
    static constexpr const char* grainSeedVariable = "VANTARO_GRAIN_SEED";

    //==============================================================================
    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    const LfoPhaseRecord* getLfoPhases() const override;

    // Groups edits into undo steps: a tick that saw no edit since the previous one closes the current step.
    void timerCallback() override;

    // Held by everything that reads or replaces the whole state tree: the host's save and restore, the preset
    // library's whole-state operations, and the editor's own writes to the tree. Hosts may save on one thread
    // while another restores; under this lock a saved chunk is always the old state or the new one, whole.
    // Recursive: a restore holds it while the preset library takes it again. Never taken on the audio thread.
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    // Replaces the whole state: the host's restore (fromPreset false) and preset loading (fromPreset true).
    // Clears the undo history; a preset load keeps the editor's scale and, when the global setting asks for
    // it, has the audio thread clear the memory.
    void applyState (const juce::ValueTree& newState, bool fromPreset);

    // The editor's undo and redo, on the message thread. They rewrite the state tree under the state lock, like
    // every other write to the tree.
    void undo();
    void redo();

    // Makes "stateVersion" 1, without undo.
    void stampStateVersion();

    // Refresh the audio thread's copies from the "MODMATRIX" and "RANDOMSTEPS" nodes of the state tree. The
    // tree listener calls them on every change of those nodes; whoever replaces the whole tree calls them after.
    void rebuildModRouting();
    void reloadRandomSteps();

    // The audio thread's parts, for tests and benchmarks: its LFOs, its copy of the assignments, its engine
    // inputs and its engine. The atomics they hold may be read from any thread; cycle positions and the engine
    // only between blocks, never while the audio thread runs.
    const LfoBank& getLfoBank() const noexcept { return lfos; }
    const ModRouter& getModRouter() const noexcept { return modRouter; }
    const EngineInputs& getEngineInputs() const noexcept { return engineInputs; }
    GrainEngine& getEngine() noexcept { return engine; }

    static constexpr int undoTimerPeriodMs = 125;
    static constexpr int maxTrackedGestures = 128;

    //==============================================================================
private:
    juce::CriticalSection stateLock; // before the members whose constructors already use it

public:
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    PresetManager presetManager; // after apvts: it is built on it and must go before it

    // Any thread stores true to have the audio thread clear the engine at its next block.
    std::atomic<bool> clearRequested { false };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    void closeOpenGestures();

    UserEditRecorder userEdits { undoManager, *this };

    // Edits are counted on whichever thread changes the tree (a host's save flushes parameter values into it);
    // the undo timer reads the count on the message thread.
    std::atomic<int> stateChangeCounter { 0 };
    int lastSeenStateChange = 0;

    // The undo history is the message thread's alone: the editor's edits are recorded there, inside the
    // framework's gesture callbacks, which cannot take the state lock (see the gesture end). A restore on a
    // host's own thread therefore only marks the history stale; the message thread clears it before it next
    // records, undoes, redoes or closes a step.
    std::atomic<bool> undoHistoryIsStale { false };
    void clearUndoHistoryIfStale();

    std::array<std::atomic<bool>, maxTrackedGestures> gestureActive {};

    // After apvts: they resolve their parameters from it.
    EngineInputs engineInputs { apvts };
    LfoBank lfos { apvts };
    std::atomic<float>* stfuValue = nullptr;

    GrainEngine engine;

    // The rate prepareToPlay was given: the LFOs run at the rate the engine was prepared at. The framework's own
    // rate (getSampleRate) is only what a wrapper set beforehand, and someone preparing the processor directly
    // leaves it at 0, which would have the LFOs fall back to another rate than the grains.
    double preparedSampleRate = 0.0;

    // Rewritten on the message thread while the audio thread reads it (rebuildModRouting).
    ModRouter modRouter;

    bool stfuWasOn = false;
    bool wasPlaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantaroAudioProcessor)
};
