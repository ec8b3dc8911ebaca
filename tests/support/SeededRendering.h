#pragma once

#include "processor/VantaroAudioProcessor.h"
#include "tests/support/TemporaryPresetFolder.h"
#include "tools/vantaro-render/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Renderings that repeat sample for sample, whichever way the plug-in was loaded: in this process or as a built
// module through a host's loader. Every processor made while a ScopedGrainSeed lives places its grains from the
// same seed, and the same transport (a project playing from bar one at a fixed tempo) drives each.

class ScopedGrainSeed
{
public:
    explicit ScopedGrainSeed (juce::int64 seed)
    {
        setTestEnvironmentVariable (VantaroAudioProcessor::grainSeedVariable, juce::String (seed));
    }

    ~ScopedGrainSeed() { unsetTestEnvironmentVariable (VantaroAudioProcessor::grainSeedVariable); }

    ScopedGrainSeed (const ScopedGrainSeed&) = delete;
    ScopedGrainSeed& operator= (const ScopedGrainSeed&) = delete;
};

// The input processed in place, block by block, as a DAW's bounce does. The processor is prepared directly, without
// the framework's setRateAndBufferSizeDetails that a wrapper calls first: ours must run at the rate it is prepared at.
inline juce::AudioBuffer<float> renderOnTransport (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                                   double sampleRate = 48000.0, int blockSize = 512, double bpm = 120.0)
{
    TransportPlayHead playHead (bpm, sampleRate);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    auto signal = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, signal.getNumSamples() - start);
        playHead.setSamplePosition (start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return signal;
}

// The first sample where two renderings differ at all, or -1 when they are the same bit for bit.
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 0;

    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c) + i, b.getReadPointer (c) + i, sizeof (float)) != 0)
                return i;

    return -1;
}
