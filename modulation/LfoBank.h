#pragma once

#include "modulation/LfoPhaseSource.h"
#include "modulation/LfoTransportPosition.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The four LFOs as the audio thread runs them: evaluated once per block at the block's first sample, from their
// parameters' raw values, their own cycle counts, the chaos clock and a copy of the random steps.
class LfoBank
{
public:
    // Resolves the eight parameters of each LFO once, so that no block looks one up by ID.
    explicit LfoBank (const juce::AudioProcessorValueTreeState& state);

    // Audio thread, once per block before any parameter is read: the four LFO values (bipolar) and their Depth
    // parameters for this block; publishes the phases and advances the cycles by numSamples.
    void advance (int numSamples, double sampleRate, double bpm, const LfoTransportPosition& position,
                  float (&values)[numLfos], float (&depths)[numLfos]) noexcept;

    // Audio thread: the free-running cycles start again from their phase offsets (playback started).
    void restartCycles() noexcept;

    // Message thread: copies the "RANDOMSTEPS" node for the audio thread. Call it on every change of the node
    // and after the whole tree was replaced.
    void reloadRandomSteps (const juce::AudioProcessorValueTreeState& state);

    // Four records, index 0 is LFO 1. Any thread.
    const LfoPhaseRecord* getPhases() const noexcept { return phases; }

    // The cycle position of LFO lfoIndex + 1 in [0, 1), without its phase offset. The audio thread's own.
    double getCyclePosition (int lfoIndex) const noexcept { return cyclePosition[(size_t) lfoIndex]; }

    // The audio thread's copy of one random step. Any thread.
    float getRandomStep (int lfoIndex, int step) const noexcept
    {
        return randomSteps[(size_t) lfoIndex][(size_t) step].load (std::memory_order_relaxed);
    }

private:
    // Raw values of each LFO's Shape, Rate, Sync, Div, Depth, Phase, Chaos and Lag, in that order.
    std::array<std::array<std::atomic<float>*, 8>, numLfos> parameterValues {};

    // Rewritten on the message thread while the audio thread reads it: every value atomic, read and written
    // relaxed. A block may mix steps from before and after one rewrite; the next block sees it whole.
    std::array<std::array<std::atomic<float>, numRandomSteps>, numLfos> randomSteps {};

    LfoPhaseRecord phases[numLfos];
    std::array<double, numLfos> cyclePosition {};
    double elapsedSeconds = 0.0; // the chaos clock: audio processed so far

    JUCE_DECLARE_NON_COPYABLE (LfoBank)
};
