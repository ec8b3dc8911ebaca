#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Something like what a memory effect is fed in a session: short notes of a few partials with a plucked
// envelope, a low thump on the beat, and a little noise. Peaks near -6 dBFS, stereo slightly apart.
class MusicalInput
{
public:
    MusicalInput (double sampleRateHz, juce::int64 seed) : sampleRate (sampleRateHz), random (seed) { nextNote(); }

    void fill (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (--samplesLeftInNote <= 0)
                nextNote();

            const auto t = (double) noteAge++ / sampleRate;
            const auto pluck = std::exp (-t * decayPerSecond);
            const auto thump = std::exp (-t * 30.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
            double tone = 0.0;

            for (int k = 0; k < numPartials; ++k)
                tone += std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (k + 1) * t) / (k + 1);

            const auto mono = 0.25 * pluck * tone + 0.2 * thump;
            const auto noise = 0.01 * (random.nextDouble() - 0.5);

            buffer.setSample (0, i, (float) (mono + noise));

            if (buffer.getNumChannels() > 1)
                buffer.setSample (1, i, (float) (0.9 * mono - noise));
        }
    }

private:
    void nextNote()
    {
        static constexpr int scale[] = { 0, 3, 5, 7, 10, 12, 15 };
        frequencyHz = 110.0 * std::pow (2.0, (scale[random.nextInt ((int) std::size (scale))] + 12 * random.nextInt (3)) / 12.0);
        decayPerSecond = 2.0 + 10.0 * random.nextDouble();
        samplesLeftInNote = (int) (sampleRate * (0.1 + 0.4 * random.nextDouble()));
        noteAge = 0;
    }

    static constexpr int numPartials = 4;
    const double sampleRate;
    juce::Random random;
    double frequencyHz = 220.0, decayPerSecond = 4.0;
    int samplesLeftInNote = 0;
    juce::int64 noteAge = 0;
};
