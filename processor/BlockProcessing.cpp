#include "processor/HostTempo.h"
#include "processor/VantaroAudioProcessor.h"

#include <cmath>

// The audio callback: one block through the engine, with the parameters modulated once per block.

namespace
{
    // Well above any tempo a host offers; beyond it a reported tempo is taken for garbage.
    constexpr double maxPlausibleBpm = 10000.0;

    struct HostTransport
    {
        double bpm = 120.0;
        bool playing = false;
        LfoTransportPosition position;
    };

    HostTransport readHostTransport (juce::AudioPlayHead* playHead)
    {
        HostTransport transport;
        transport.bpm = lastKnownBpm.load (std::memory_order_relaxed);

        if (playHead == nullptr)
            return transport;

        const auto info = playHead->getPosition();

        if (! info.hasValue())
            return transport;

        // An infinite or absurd tempo would leave the LFO cycles NaN for good: treat it as none, and keep the
        // last tempo that made sense.
        if (const auto bpm = info->getBpm(); bpm.hasValue() && *bpm > 0.0 && *bpm <= maxPlausibleBpm)
        {
            transport.bpm = *bpm;
            lastKnownBpm.store (*bpm, std::memory_order_relaxed);
        }

        transport.playing = info->getIsPlaying();

        if (transport.playing)
            if (const auto ppq = info->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
                transport.position = { *ppq, true };

        return transport;
    }
}

void VantaroAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Holding "stfu" clears once, on the block it turns on; a request from another thread is always consumed.
    const bool stfuOn = stfuValue->load (std::memory_order_relaxed) > 0.5f;
    const bool stfuEdge = stfuOn && ! stfuWasOn;
    stfuWasOn = stfuOn;

    if (clearRequested.exchange (false) || stfuEdge)
        engine.clear();

    // A mono input feeding a stereo output reaches the engine as identical left and right channels.
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numInputs; channel < numOutputs; ++channel)
    {
        if (numInputs > 0)
            buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);
        else
            buffer.clear (channel, 0, numSamples);
    }

    const auto transport = readHostTransport (getPlayHead());

    // Playback starting restarts the free-running LFOs from their phase offsets.
    if (transport.playing && ! wasPlaying)
        lfos.restartCycles();

    wasPlaying = transport.playing;

    float lfoValues[numLfos] {};
    float lfoDepths[numLfos] {};
    lfos.advance (numSamples, preparedSampleRate, transport.bpm, transport.position, lfoValues, lfoDepths);

    engine.process (buffer, engineInputs.read (modRouter, lfoValues, lfoDepths));
}
