#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's VST3 hosting saves an instance as its own "VST3PluginState" XML, with the plug-in's chunk
// base64-encoded in the component stream. Hosts-side tools and tests reach the plug-in's own chunk through these.

// The plug-in's chunk inside a saved host state; empty when the state carries none.
juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& hostState);

// A host state carrying the given plug-in chunk as its component stream, as a reopened project delivers it.
juce::MemoryBlock hostStateCarrying (const juce::MemoryBlock& pluginChunk);

// The plug-in's state tree as the instance would save it now; invalid when it cannot be read.
juce::ValueTree pluginStateOf (juce::AudioPluginInstance& instance);
