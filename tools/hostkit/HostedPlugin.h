#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built module through the framework's VST3 hosting, the path a DAW takes. On failure returns null
// and fills error.
std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (const juce::File& bundle, double sampleRate,
                                                             int blockSize, juce::String& error);

// "Group|Subgroup" path of a hosted parameter, as the host's parameter tree groups it.
juce::String groupPathOf (const juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& parameter);
