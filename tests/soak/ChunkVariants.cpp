/*
 * Builds a random variant of a saved plug-in chunk by decoding it to a value tree, overwriting
 * properties and encoding it again. All draws come from the caller's generator, so the same
 * generator state, chunk and preset names give the same variant. The tree is a detached copy, so
 * its edits need no undo manager.
 */
#include "tests/soak/ChunkVariants.h"

#include "modulation/ModSlotIds.h"
#include "modulation/ModTargets.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"
#include "params/StateIds.h"

namespace
{
    // One value in twenty is hostile; the rest are what an editor writes.
    juce::var sometimesHostile (juce::Random& random, juce::var usual)
    {
        if (random.nextInt (20) != 0)
            return usual;

        static const char* const hostile[] = { "nan", "inf", "-inf", "1e30", "-1e30", "", "x" };
        // These are strings, so the reading side also meets text where a number belongs.
        return hostile[random.nextInt ((int) std::size (hostile))];
    }
}

juce::MemoryBlock makeChunkVariant (const juce::MemoryBlock& savedChunk, juce::Random& random,
                                    const juce::StringArray& presetNames)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (savedChunk.getData(), (int) savedChunk.getSize());

    // Data that does not decode, an empty block included, goes back unchanged.
    if (xml == nullptr)
        return savedChunk;

    auto state = juce::ValueTree::fromXml (*xml);
    auto matrix = state.getOrCreateChildWithName (StateIds::modMatrix, nullptr);
    auto steps = state.getOrCreateChildWithName (StateIds::randomSteps, nullptr);

    for (const auto& target : modTargets())
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto& ids = getModSlotIds (target, n);
            matrix.setProperty (ids.enabled, random.nextBool(), nullptr);
            matrix.setProperty (ids.depth, sometimesHostile (random, random.nextDouble()), nullptr);
            matrix.setProperty (ids.dir, sometimesHostile (random, random.nextInt (3)), nullptr);
        }
    }

    for (int n = 1; n <= numLfos; ++n)
        for (int k = 0; k < numRandomSteps; ++k)
            steps.setProperty (randomStepId (n, k), sometimesHostile (random, random.nextDouble() * 2.0 - 1.0), nullptr);

    if (! presetNames.isEmpty())
        state.setProperty (StateIds::currentPreset, presetNames[random.nextInt (presetNames.size())], nullptr);

    // A few parameter entries moved too, the LFOs' shapes among them so the random shape plays often.
    for (int i = 0; i < 6; ++i)
    {
        // The matrix and step children can be drawn too and are skipped by the type check, and an
        // entry can be drawn twice, so fewer than six may change.
        auto entry = state.getChild (random.nextInt (juce::jmax (1, state.getNumChildren())));

        if (entry.hasType (StateIds::parameterEntry))
            entry.setProperty (StateIds::parameterEntryValue, sometimesHostile (random, random.nextDouble()), nullptr);
    }

    // Runs last, so an LFO chosen here ends with a shape from 0 to 4 even if the loop above had
    // just made its value hostile.
    for (int n = 1; n <= numLfos; ++n)
        if (random.nextBool())
            state.getChildWithProperty (StateIds::parameterEntryId, lfoShapeId (n))
                 .setProperty (StateIds::parameterEntryValue, random.nextInt (5), nullptr);

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);
    return chunk;
}
