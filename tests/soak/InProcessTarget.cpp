/*
 * Drives a processor object directly, with no host wrapping, so its saved state already is the
 * plug-in chunk. Each call of changeModulation or presetOperation draws one action at random,
 * carries it out and returns the name it is counted under. Tree edits are given the processor's
 * undo manager, so the undo and redo branch has earlier edits to walk. The rate and block size are
 * kept so that a fresh instance can be built with the same settings.
 */
#include "tests/soak/SoakTarget.h"

#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "processor/VantaroAudioProcessor.h"

// The processor in this process, driven as its editor drives it: the preset library's operations, and
// assignment and step edits written into the state tree on the message thread under the state lock, with the
// undo history the editor's keys walk.

namespace
{
    // Saving as never overwrites: past this many presets the run saves over its own names instead.
    constexpr int maxPresets = 16;

    class InProcessTarget final : public SoakTarget
    {
    public:
        InProcessTarget (double rate, int maxBlock) : sampleRate (rate), maxBlockSize (maxBlock)
        {
            vantaro.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
            vantaro.prepareToPlay (sampleRate, maxBlockSize);
        }

        ~InProcessTarget() override { vantaro.releaseResources(); }

        juce::AudioProcessor& processor() override { return vantaro; }

        // Both directions hand the block through unchanged; the hosted target has to convert here.
        juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& state) override { return state; }
        juce::MemoryBlock stateCarrying (const juce::MemoryBlock& chunk) override { return chunk; }

        const char* changeModulation (juce::Random& random) override
        {
            const auto lfo = 1 + random.nextInt (numLfos);

            // Of six equal draws, three edit an assignment, one regenerates steps, one resets them
            // and one undoes or redoes.
            switch (random.nextInt (6))
            {
                case 0: case 1: case 2:
                {
                    // Held until the return, so code taking the same lock does not see an
                    // assignment with only some of its three properties written. The braces around
                    // the case end the lock's scope, which C++ requires before a jump to a later
                    // label.
                    const juce::ScopedLock lock (vantaro.getStateLock());
                    auto matrix = getOrCreateModMatrix (vantaro.apvts);
                    // The index stays below numModTargets, so modTargets() must hold at least that
                    // many.
                    const auto& ids = getModSlotIds (modTargets()[(size_t) random.nextInt (numModTargets)], lfo);
                    matrix.setProperty (ids.enabled, random.nextBool(), &vantaro.undoManager);
                    matrix.setProperty (ids.depth, random.nextDouble(), &vantaro.undoManager);
                    matrix.setProperty (ids.dir, random.nextInt (3), &vantaro.undoManager);
                    return "assignment edited in the tree";
                }

                case 3:
                {
                    const juce::ScopedLock lock (vantaro.getStateLock());
                    randomiseSteps (vantaro.apvts, lfo, &vantaro.undoManager);
                    return "random steps regenerated";
                }

                case 4:
                {
                    const juce::ScopedLock lock (vantaro.getStateLock());
                    resetRandomSteps (vantaro.apvts, lfo, &vantaro.undoManager);
                    return "random steps reset";
                }

                default:
                    // What the editor's undo and redo keys call.
                    if (random.nextBool())
                        vantaro.undo();
                    else
                        vantaro.redo();

                    return "undo or redo";
            }
        }

        const char* presetOperation (juce::Random& random) override
        {
            auto& presets = vantaro.presetManager;

            switch (random.nextInt (3))
            {
                case 0:
                    // nextInt needs a bound above 0, so an empty library draws index 0.
                    presets.loadPreset (random.nextInt (juce::jmax (1, presets.getNumPresets())));
                    return "preset loaded";

                case 1:
                    // Four names only, so this soon saves under names it has used before.
                    presets.savePreset ("Soak " + juce::String (1 + random.nextInt (4)));
                    return "preset saved";

                default:
                    // The limit holds back savePresetAs alone; case 1 saves without looking at it.
                    // From 16 presets on, this draw becomes a save under one fixed name.
                    if (presets.getNumPresets() >= maxPresets)
                    {
                        presets.savePreset ("Soak 1");
                        return "preset saved";
                    }

                    presets.savePresetAs ("Soak");
                    return "preset saved as";
            }
        }

        juce::StringArray presetNames() override { return vantaro.presetManager.getPresetNames(); }

        // The error string is left untouched, as creating this target either returns an object or
        // throws.
        std::unique_ptr<SoakTarget> freshInstance (juce::String&) override
        {
            return createInProcessTarget (sampleRate, maxBlockSize);
        }

    private:
        const double sampleRate;
        const int maxBlockSize;
        VantaroAudioProcessor vantaro;
    };
}

std::unique_ptr<SoakTarget> createInProcessTarget (double sampleRate, int maxBlockSize)
{
    return std::make_unique<InProcessTarget> (sampleRate, maxBlockSize);
}
