#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// A transport that plays from the start at a fixed tempo: the hosted plug-in sees tempo, position and
// "playing" exactly as it would in a DAW rendering a project from bar one.
class TransportPlayHead final : public juce::AudioPlayHead
{
public:
    TransportPlayHead (double bpmToUse, double sampleRateToUse) : bpm (bpmToUse), sampleRate (sampleRateToUse) {}

    void setSamplePosition (juce::int64 samples) { position = samples; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double seconds = (double) position / sampleRate;

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (seconds * bpm / 60.0);
        info.setPpqPositionOfLastBarStart (std::floor (seconds * bpm / 60.0 / 4.0) * 4.0);
        return info;
    }

private:
    double bpm;
    double sampleRate;
    juce::int64 position = 0;
};
