#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The host's transport as the audio thread reports it: a tempo and a play state that other threads change,
// and a position the audio thread moves on by each block while playing.
class SoakTransport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm.load());
        info.setIsPlaying (playing.load());
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samples); // a VST3 host must always send it
        return info;
    }

    // Audio thread only.
    void advance (int numSamples, double sampleRate)
    {
        if (! playing.load())
            return;

        ppq += numSamples / sampleRate * bpm.load() / 60.0;
        samples += numSamples;
    }

    std::atomic<double> bpm { 120.0 };
    std::atomic<bool> playing { true };

private:
    double ppq = 0.0;
    juce::int64 samples = 0;
};
