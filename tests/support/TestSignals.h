#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Seeded white noise: the same buffer for the same seed on every run and every host.
inline juce::AudioBuffer<float> noise (int channels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}
