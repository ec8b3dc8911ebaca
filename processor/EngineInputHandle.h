#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// One engine input as the audio thread reads it: resolved once at construction so that no block ever looks a
// parameter up by ID.
struct EngineInputHandle
{
    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<float>* rawValue = nullptr;
    int targetIndex = -1; // position in the modulation target list, -1 when the input is not a target
};
