#include "modulation/RandomSteps.h"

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
    return "lfo" + juce::String (lfoNumber) + "step" + juce::String (step);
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
