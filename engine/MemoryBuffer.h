#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The engine's circular capture memory. Positions are absolute sample counts since the last clear; the
// index mapping folds them onto the storage, so positions before the start wrap onto its end.
//
// Two additions serve the grain readers: every channel carries a mirror of its first samples past its end, so
// a reader can take a short contiguous run from any index without wrapping; and a stereo memory keeps a third
// channel, `mid`, holding (left + right) x 0.5, the mono sum every grain plays, so a grain reads one channel
// instead of two. For a one-channel memory mid is channel 0 itself.
struct MemoryBuffer
{
    static constexpr int mirrorLength = 1024;

    void prepare (int channelCount, double seconds, double sampleRate)
    {
        const auto newLength = juce::jmax (64, (int) std::ceil (seconds * sampleRate));
        const auto newChannels = juce::jlimit (1, 2, channelCount);

        if (newLength != length || newChannels != channels)
            storage.setSize (newChannels == 2 ? 3 : 1, newLength + mirrorLength);

        length = newLength;
        channels = newChannels;
        channel0 = storage.getWritePointer (0);
        channel1 = channels > 1 ? storage.getWritePointer (1) : channel0;
        mid = channels > 1 ? storage.getWritePointer (2) : channel0;
        clear();
    }

    void clear() noexcept
    {
        for (int ch = 0; ch < storage.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear (storage.getWritePointer (ch), length + mirrorLength);

        seek (0);
    }

    int indexOf (juce::int64 position) const noexcept
    {
        auto k = (int) (position % length);
        return k < 0 ? k + length : k;
    }

    // Moves the write head without writing (tests place it; the engine only advances it by writing).
    void seek (juce::int64 position) noexcept
    {
        writePosition = position;
        writeIndex = indexOf (position);
    }

    // Writes one sample per channel at the write head (old content scaled by retention) and advances it.
    // Channel 1 is written only when the block carries two channels.
    void write (float left, float right, float retention, bool writeBoth) noexcept
    {
        const auto k = writeIndex;
        store (channel0, k, retention * channel0[k] + left);

        if (channels > 1)
        {
            if (writeBoth)
                store (channel1, k, retention * channel1[k] + right);

            store (mid, k, (channel0[k] + channel1[k]) * 0.5f);
        }

        ++writePosition;
        writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
    }

    juce::AudioBuffer<float> storage;
    float* channel0 = nullptr;
    float* channel1 = nullptr;
    float* mid = nullptr;
    juce::int64 writePosition = 0;
    int writeIndex = 0; // writePosition folded onto the storage, kept in step by write() and seek()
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
