#include "processor/HostTempo.h"
#include "processor/VantaroAudioProcessor.h"

#include <cmath>

// The audio callback: one block through the engine, with the parameters modulated once per block.

namespace
{
    // As many as the "contentionMode" and "feedbackMode" choice lists hold.
    constexpr int numClipModes = 3;
    constexpr int numFeedbackModes = 2;

    // Well above any tempo a host offers; beyond it a reported tempo is taken for garbage.
    constexpr double maxPlausibleBpm = 10000.0;

    constexpr size_t contentionModeInput = 10;
    constexpr size_t feedbackModeInput = 11;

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
        std::fill (std::begin (lfoCyclePosition), std::end (lfoCyclePosition), 0.0);

    wasPlaying = transport.playing;

    float lfoValues[numLfos] {};
    float lfoDepths[numLfos] {};
    advanceLfos (numSamples, getSampleRate(), transport.bpm, transport.position, lfoValues, lfoDepths);

    const auto params = readEngineInputs (lfoValues, lfoDepths);
    engine.process (buffer, params);
}

EngineParams VantaroAudioProcessor::readEngineInputs (const float (&lfoValues)[numLfos],
                                                      const float (&lfoDepths)[numLfos]) const
{
    const auto modulated = [&] (const EngineInputHandle& input, float normalised)
    {
        return juce::jlimit (0.0f, 1.0f, applyModulation (input.targetIndex, normalised, lfoValues, lfoDepths));
    };

    const auto continuous = [&] (size_t index)
    {
        const auto& input = engineInputs[index];
        const auto& range = input.parameter->getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (modulated (input, input.parameter->getValue())));
    };

    // A choice is modulated as if its choices were equal slices of 0..1, entered at the middle of the current
    // slice: an LFO changes the choice once its contribution crosses a slice border.
    const auto choice = [&] (size_t index, int numChoices)
    {
        const auto& input = engineInputs[index];
        const int current = juce::roundToInt (input.rawValue->load (std::memory_order_relaxed));
        const float centre = ((float) current + 0.5f) / (float) numChoices;
        return juce::jlimit (0, numChoices - 1, (int) (modulated (input, centre) * (float) numChoices));
    };

    EngineParams params;
    params.size = continuous (0);
    params.density = continuous (1);
    params.spray = continuous (2);
    params.regen = continuous (3);
    params.blend = continuous (4);
    params.level = continuous (5);
    params.damp = continuous (6);
    params.drive = continuous (7);
    params.fall = continuous (8);
    params.reverse = continuous (9);
    params.contentionMode = choice (contentionModeInput, numClipModes);
    params.feedbackMode = choice (feedbackModeInput, numFeedbackModes);
    return params;
}
