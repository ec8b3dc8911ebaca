#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// What the soak's threads drive: the built module loaded through the framework's VST3 hosting, as a DAW has
// it, or the processor itself in this process, as its editor has it. A host reaches presets, assignments and
// random steps only through state chunks and the preset folder; the editor reaches them through the preset
// library and the state tree. Each target makes those changes the way its side can.
class SoakTarget
{
public:
    virtual ~SoakTarget() = default;

    // What the audio, automation and state threads call: processBlock, parameters, get/setStateInformation.
    virtual juce::AudioProcessor& processor() = 0;

    // The state as getStateInformation gives it, holding the plug-in's chunk (the same bytes in process; the
    // host's wrapper around them when hosted), and the reverse.
    virtual juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& state) = 0;
    virtual juce::MemoryBlock stateCarrying (const juce::MemoryBlock& pluginChunk) = 0;

    // Message thread: one change of assignments or steps, and one preset operation, as this side makes them.
    // Each returns the name of the operation it made, for the run's counts.
    virtual const char* changeModulation (juce::Random& random) = 0;
    virtual const char* presetOperation (juce::Random& random) = 0;

    // Names of the presets in the folder, for chunks that name one.
    virtual juce::StringArray presetNames() = 0;

    // A new instance of the same kind, prepared, for the final round trip. Null (with error) on failure.
    virtual std::unique_ptr<SoakTarget> freshInstance (juce::String& error) = 0;
};

std::unique_ptr<SoakTarget> createHostedTarget (const juce::File& bundle, double sampleRate, int maxBlockSize,
                                                juce::String& error);
std::unique_ptr<SoakTarget> createInProcessTarget (double sampleRate, int maxBlockSize);
