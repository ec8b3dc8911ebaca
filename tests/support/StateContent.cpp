#include "tests/support/StateContent.h"

#include "modulation/ModSlotIds.h"
#include "modulation/ModTargets.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

void writeEveryAssignment (juce::ValueTree root)
{
    auto matrix = root.getOrCreateChildWithName (StateIds::modMatrix, nullptr);

    for (int t = 0; t < numModTargets; ++t)
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto& ids = getModSlotIds (modTargets()[(size_t) t], n);
            const auto k = t * numLfos + n;
            matrix.setProperty (ids.enabled, k % 3 != 0, nullptr);
            matrix.setProperty (ids.depth, 0.01 * k, nullptr);
            matrix.setProperty (ids.dir, k % 3, nullptr);
        }
    }
}

void writeEveryRandomStep (juce::ValueTree root)
{
    auto steps = root.getOrCreateChildWithName (StateIds::randomSteps, nullptr);

    for (int n = 1; n <= numLfos; ++n)
        for (int k = 0; k < numRandomSteps; ++k)
            steps.setProperty (randomStepId (n, k), -0.99 + 0.03 * ((n - 1) * numRandomSteps + k), nullptr);
}

juce::StringArray describeModulationContent (const juce::ValueTree& root)
{
    juce::StringArray lines;
    const auto matrix = root.getChildWithName (StateIds::modMatrix);
    const auto steps = root.getChildWithName (StateIds::randomSteps);

    for (const auto& target : modTargets())
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto& ids = getModSlotIds (target, n);

            for (const auto& id : { ids.enabled, ids.depth, ids.dir })
                lines.add (id.toString() + "=" + matrix.getProperty (id).toString());
        }
    }

    for (int n = 1; n <= numLfos; ++n)
        for (int k = 0; k < numRandomSteps; ++k)
            lines.add (randomStepId (n, k).toString() + "=" + steps.getProperty (randomStepId (n, k)).toString());

    return lines;
}

std::vector<float> setEveryParameterAwayFromDefault (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        const auto defaultValue = parameter->getDefaultValue();

        // Far from the default, and different for neighbouring parameters; steps snap it to their grid.
        auto target = defaultValue < 0.5f ? 0.62f + 0.007f * (float) (i % 40) : 0.31f - 0.007f * (float) (i % 40);

        // Switches and choices are sent on their grid, as a host's automation of a stepped parameter is; a
        // boolean otherwise reports the raw value it was given until it is stored and read back as 0 or 1.
        if (parameter->isDiscrete() || parameter->isBoolean())
        {
            const auto intervals = (float) juce::jmax (1, parameter->getNumSteps() - 1);
            target = std::round (target * intervals) / intervals;
        }

        parameter->setValueNotifyingHost (target);
    }

    return readEveryParameter (processor);
}

std::vector<float> readEveryParameter (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

juce::MemoryBlock chunkOf (VantaroAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

void restore (VantaroAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock hostChunkOf (juce::ValueTree state, const char* sizeText)
{
    state = state.createCopy();
    state.getChildWithProperty (StateIds::parameterEntryId, "size").setProperty (StateIds::parameterEntryValue, sizeText, nullptr);
    state.removeProperty (StateIds::stateVersion, nullptr);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);
    return chunk;
}

juce::MemoryBlock hostChunkWithEverythingSet()
{
    VantaroAudioProcessor source;
    setEveryParameterAwayFromDefault (source);
    writeEveryAssignment (source.apvts.state);
    writeEveryRandomStep (source.apvts.state);
    return hostChunkOf (source.apvts.copyState(), "500.004");
}

juce::MemoryBlock hostChunkOfDefaults()
{
    VantaroAudioProcessor fresh;
    return hostChunkOf (fresh.apvts.copyState(), "300.006");
}
