#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The engine's circular capture memory. Positions are absolute sample counts since the last clear; the
// index mapping folds them onto the storage, so positions before the start wrap onto its end.
struct MemoryBuffer
{
    // Samples past the end that mirror the start, so a reader can take a short contiguous run from any index
    // without wrapping: the longest run any reader takes is a handful of samples per output sample.
    static constexpr int mirrorLength = 1024;

    void prepare (int channelCount, double seconds, double sampleRate)
    {
        const auto newLength = juce::jmax (64, (int) std::ceil (seconds * sampleRate));
        const auto newChannels = juce::jlimit (1, 2, channelCount);

        if (newLength != length || newChannels != channels)
            storage.setSize (newChannels, newLength + mirrorLength);

        length = newLength;
        channels = newChannels;
        channel0 = storage.getWritePointer (0);
        channel1 = channels > 1 ? storage.getWritePointer (1) : channel0;
        clear();
    }

    void clear()
    {
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::clear (storage.getWritePointer (ch), length + mirrorLength);

        writePosition = 0;
    }

    int indexOf (juce::int64 position) const noexcept
    {
        auto k = (int) (position % length);
        return k < 0 ? k + length : k;
    }

    // Writes one sample per channel at the write head (old content scaled by retention) and advances it.
    // Channel 1 is written only when the block carries two channels.
    void write (float left, float right, float retention, bool writeBoth) noexcept
    {
        const auto k = indexOf (writePosition);
        store (channel0, k, retention * channel0[k] + left);

        if (writeBoth)
            store (channel1, k, retention * channel1[k] + right);

        ++writePosition;
    }

    juce::AudioBuffer<float> storage;
    float* channel0 = nullptr;
    float* channel1 = nullptr;
    juce::int64 writePosition = 0;
    int length = 0;
    int channels = 0;

private:
    void store (float* channel, int k, float value) noexcept
    {
        channel[k] = value;

        if (k < mirrorLength)
            channel[length + k] = value;
    }
};
