#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The engine's circular capture memory. Positions are absolute sample counts since the last clear; the
// index mapping folds them onto the storage, so positions before the start wrap onto its end.
//
// Two additions serve the grain readers: every channel carries a mirror of its first samples past its end, so
// a reader can take a short contiguous run from any index without wrapping; and a stereo memory keeps a third
// channel, `mid`, holding (left + right) x 0.5, the mono sum every grain plays, so a grain reads one channel
// instead of two. For a one-channel memory mid is channel 0 itself.
//
// Clearing must not cost the audio thread more than an ordinary block, yet the memory is megabytes long (11.5 MB
// at 192 kHz, stereo). So a second storage of the same size, the spare, is kept zeroed: a clear swaps it in,
// which is a pointer swap, and the storage it replaces is zeroed a slice per block afterwards (zeroSpareSlice),
// only as far as it was ever written. What is read after a clear is exactly what a full zeroing would give.
struct MemoryBuffer
{
    static constexpr int mirrorLength = 1024;

    void prepare (int channelCount, double seconds, double sampleRate)
    {
        const auto newLength = juce::jmax (64, (int) std::ceil (seconds * sampleRate));
        const auto newChannels = juce::jlimit (1, 2, channelCount);

        if (newLength != length || newChannels != channels)
        {
            // Allocated zeroed: the system hands out large blocks as untouched zero pages, so a new instance
            // costs no time and no resident memory for megabytes it has not written yet. Zeroing them here
            // would touch every page (5.8 MB at 48 kHz, stereo).
            storage.setSize (newChannels == 2 ? 3 : 1, newLength + mirrorLength, false, true);
            spare.setSize (storage.getNumChannels(), storage.getNumSamples(), false, true);
        }
        else
        {
            // Prepared again at the same size: whatever the memory held is zeroed, both storages, whole.
            for (auto* buffer : { &storage, &spare })
                for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                    juce::FloatVectorOperations::clear (buffer->getWritePointer (ch), newLength + mirrorLength);
        }

        length = newLength;
        channels = newChannels;

        writtenExtent = 0;
        spareDirtyExtent = 0;
        spareZeroedUpTo = 0;
        pointAtStorage();
        seek (0);
    }

    // Empties the memory. When the spare is clean this costs a swap; a second clear before the spare is clean
    // zeroes only what was written since the first, in place.
    void clear() noexcept
    {
        if (spareDirtyExtent == 0)
        {
            std::swap (storage, spare);
            spareDirtyExtent = writtenExtent;
            spareZeroedUpTo = 0;

            // The mirror of the spare's first samples is small: zeroed now, the rest a slice per block.
            const auto mirrored = juce::jmin (spareDirtyExtent, mirrorLength);

            for (int ch = 0; ch < spare.getNumChannels(); ++ch)
                juce::FloatVectorOperations::clear (spare.getWritePointer (ch) + length, mirrored);

            pointAtStorage();
        }
        else
        {
            for (int ch = 0; ch < storage.getNumChannels(); ++ch)
            {
                auto* data = storage.getWritePointer (ch);
                juce::FloatVectorOperations::clear (data, writtenExtent);
                juce::FloatVectorOperations::clear (data + length, juce::jmin (writtenExtent, mirrorLength));
            }
        }

        writtenExtent = 0;
        seek (0);
    }

    // Audio thread, once per block: zeroes up to maxSamples more of each channel of the spare.
    void zeroSpareSlice (int maxSamples) noexcept
    {
        if (spareDirtyExtent == 0)
            return;

        const auto count = juce::jmin (maxSamples, spareDirtyExtent - spareZeroedUpTo);

        for (int ch = 0; ch < spare.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear (spare.getWritePointer (ch) + spareZeroedUpTo, count);

        spareZeroedUpTo += count;

        if (spareZeroedUpTo >= spareDirtyExtent)
            spareDirtyExtent = spareZeroedUpTo = 0;
    }

    bool spareIsClean() const noexcept { return spareDirtyExtent == 0; }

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

        if (k >= writtenExtent)
            writtenExtent = k + 1;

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
    void pointAtStorage() noexcept
    {
        channel0 = storage.getWritePointer (0);
        channel1 = channels > 1 ? storage.getWritePointer (1) : channel0;
        mid = channels > 1 ? storage.getWritePointer (2) : channel0;
    }

    void store (float* channel, int k, float value) noexcept
    {
        channel[k] = value;

        if (k < mirrorLength)
            channel[length + k] = value;
    }

    juce::AudioBuffer<float> spare;
    int writtenExtent = 0;      // the storage's samples [0, writtenExtent) may be non-zero (and their mirror)
    int spareDirtyExtent = 0;   // the spare's samples [spareZeroedUpTo, spareDirtyExtent) still need zeroing
    int spareZeroedUpTo = 0;
};
