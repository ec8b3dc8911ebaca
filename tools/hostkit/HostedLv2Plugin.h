#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built LV2 bundle through the framework's LV2 hosting (lilv underneath), the path an LV2 host takes:
// the bundle's folder is searched and the plug-in is found by its URI. On failure returns null and fills error.
std::unique_ptr<juce::AudioPluginInstance> loadHostedLv2Plugin (const juce::File& bundle, const juce::String& uri,
                                                                double sampleRate, int blockSize,
                                                                juce::String& error);
