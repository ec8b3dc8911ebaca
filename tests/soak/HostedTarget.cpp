/*
 * Wraps a plug-in instance loaded from a bundle as a soak target. createHostedTarget loads the
 * instance and hands it to HostedTarget, which prepares it, owns it and releases it at the end.
 * The state the instance gives is in the host's form, with the plug-in's own chunk inside, so
 * edits unwrap that chunk first and wrap the result again before it is restored. The strings the
 * operations return are the names the soak counts them under.
 */
#include "tests/soak/SoakTarget.h"

#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "tests/soak/ChunkVariants.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3HostState.h"

// The built module as a DAW holds it. Everything here is what a host can do: restore chunks (a project
// reopened, an undo in the host's history), and files appearing in and leaving the preset folder (another
// instance saving, the user's file manager).

namespace
{
    // With so few names, "Soak 1" to "Soak 6", the operations keep coming back to files that
    // already exist.
    constexpr int presetFileNames = 6;

    class HostedTarget final : public SoakTarget
    {
    public:
        HostedTarget (std::unique_ptr<juce::AudioPluginInstance> loaded, const juce::File& bundleFile, double rate, int maxBlock)
            : instance (std::move (loaded)), bundle (bundleFile), sampleRate (rate), maxBlockSize (maxBlock)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
            instance->prepareToPlay (sampleRate, maxBlockSize);
        }

        // Runs before the members are destroyed, so the instance is still alive here.
        ~HostedTarget() override { instance->releaseResources(); }

        juce::AudioProcessor& processor() override { return *instance; }

        // The leading :: picks the free function; without it the method would call itself without
        // end.
        juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& state) override { return ::pluginChunkIn (state); }
        juce::MemoryBlock stateCarrying (const juce::MemoryBlock& pluginChunk) override { return hostStateCarrying (pluginChunk); }

        const char* changeModulation (juce::Random& random) override
        {
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            // Unwrap, alter, wrap: setStateInformation is given the same host form that
            // getStateInformation produced.
            const auto variant = stateCarrying (makeChunkVariant (pluginChunkIn (state), random, presetNames()));
            instance->setStateInformation (variant.getData(), (int) variant.getSize());
            return "restore of an edited chunk (message thread)";
        }

        const char* presetOperation (juce::Random& random) override
        {
            const auto file = PresetManager::getPresetFile ("Soak " + juce::String (1 + random.nextInt (presetFileNames)));

            // An existing file is deleted one time in four; in the other cases, and when there is
            // no such file, the write below is reached.
            if (file.existsAsFile() && random.nextInt (4) == 0)
            {
                file.deleteFile();
                return "preset file removed from the folder";
            }

            juce::MemoryBlock state;
            instance->getStateInformation (state);
            const auto chunk = pluginChunkIn (state);

            if (const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
                PresetManager::writePresetFile (file, juce::ValueTree::fromXml (*xml), false);

            return "preset file written into the folder";
        }

        // Reads the folder at each call, so files added or removed since the last one are taken
        // into account; subfolders are not searched.
        juce::StringArray presetNames() override
        {
            juce::StringArray names;

            for (const auto& file : PresetManager::getPresetFolder().findChildFiles (juce::File::findFiles, false,
                                                                                      PresetFileFormat::wildcard))
                names.add (file.getFileNameWithoutExtension());

            return names;
        }

        std::unique_ptr<SoakTarget> freshInstance (juce::String& error) override
        {
            return createHostedTarget (bundle, sampleRate, maxBlockSize, error);
        }

    private:
        std::unique_ptr<juce::AudioPluginInstance> instance;
        const juce::File bundle;
        const double sampleRate;
        const int maxBlockSize;
    };
}

std::unique_ptr<SoakTarget> createHostedTarget (const juce::File& bundle, double sampleRate, int maxBlockSize,
                                                juce::String& error)
{
    auto instance = loadHostedPlugin (bundle, sampleRate, maxBlockSize, error);

    // The HostedTarget constructor uses the instance at once, so a failed load has to return
    // before it.
    if (instance == nullptr)
        return {};

    return std::make_unique<HostedTarget> (std::move (instance), bundle, sampleRate, maxBlockSize);
}
