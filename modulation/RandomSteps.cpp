#include "modulation/RandomSteps.h"

#include "params/LfoParameterIds.h"
#include "params/StateIds.h"

#include <cmath>

namespace
{
    float readStep (const juce::ValueTree& node, int lfoNumber, int step)
    {
        // A damaged state could hold "nan" or "inf": the audio thread must never see those.
        const auto value = (float) (double) node.getProperty (randomStepId (lfoNumber, step), 0.0);
        return std::isfinite (value) ? value : 0.0f;
    }

    template <typename StepValue>
    void writeSteps (juce::AudioProcessorValueTreeState& state, int lfoNumber, juce::UndoManager* undoManager,
                     StepValue&& stepValue)
    {
        // The node is bookkeeping, not an edit of its own: only the step values join the undo history.
        auto node = state.state.getOrCreateChildWithName (StateIds::randomSteps, nullptr);

        for (int k = 0; k < numRandomSteps; ++k)
            node.setProperty (randomStepId (lfoNumber, k), (double) stepValue(), undoManager);
    }
}

juce::Identifier randomStepId (int lfoNumber, int step)
{
    const auto named = [] (int n, int k) { return juce::Identifier ("lfo" + juce::String (n) + "step" + juce::String (k)); };

    // Made once: every Identifier made from text is looked up in the framework's global string pool, under its
    // lock, and each restore reads all 64 steps.
    static const auto table = [&named]
    {
        std::array<std::array<juce::Identifier, numRandomSteps>, numLfos> ids;

        for (int n = 1; n <= numLfos; ++n)
            for (int k = 0; k < numRandomSteps; ++k)
                ids[(size_t) n - 1][(size_t) k] = named (n, k);

        return ids;
    }();

    if (lfoNumber >= 1 && lfoNumber <= numLfos && step >= 0 && step < numRandomSteps)
        return table[(size_t) lfoNumber - 1][(size_t) step];

    return named (lfoNumber, step);
}

RandomStepTable readRandomSteps (const juce::AudioProcessorValueTreeState& state, int lfoNumber)
{
    RandomStepTable steps {};
    const auto node = state.state.getChildWithName (StateIds::randomSteps);

    if (node.isValid())
        for (int k = 0; k < numRandomSteps; ++k)
            steps[(size_t) k] = readStep (node, lfoNumber, k);

    return steps;
}

void randomiseSteps (juce::AudioProcessorValueTreeState& state, int lfoNumber, juce::UndoManager* undoManager)
{
    auto& random = juce::Random::getSystemRandom();
    writeSteps (state, lfoNumber, undoManager, [&random] { return 2.0f * random.nextFloat() - 1.0f; });
}

void resetRandomSteps (juce::AudioProcessorValueTreeState& state, int lfoNumber, juce::UndoManager* undoManager)
{
    writeSteps (state, lfoNumber, undoManager, [] { return 0.0f; });
}
