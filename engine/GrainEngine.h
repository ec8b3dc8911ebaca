#pragma once

#include "engine/ColorStage.h"
#include "engine/EngineParams.h"
#include "engine/LinearSmoother.h"
#include "engine/Grain.h"
#include "engine/MemoryBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

// The effect's signal processor. Input plus coloured feedback is written into a five-second memory; a cloud of
// grains reads it back; the grain sum is blended with the dry signal, levelled, limited and clipped.
class GrainEngine
{
public:
    GrainEngine();

    // May allocate (the memory is sized here). Call before the first process and whenever rate or layout change.
    void prepare (double sampleRate, int channels);

    // Audio thread: empties the memory, drops every grain and resets the colour stage. Allocates nothing, and
    // costs less than an ordinary block: the memory swaps in a zeroed spare (MemoryBuffer).
    void clear() noexcept;

    // Audio thread: processes the buffer in place on at most two channels. Allocates nothing.
    void process (juce::AudioBuffer<float>& buffer, const EngineParams& params) noexcept;

    // The product seeds randomly; tests and benchmarks seed here to reproduce a rendering.
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    int getActiveGrainCount() const noexcept { return activeGrainCount; }
    const MemoryBuffer& getMemory() const noexcept { return memory; }
    float getMemoryRetention() const noexcept { return memoryRetention.getCurrentValue(); }
    float getModeGain() const noexcept { return modeGain.getCurrentValue(); }

    static constexpr double memorySeconds = 5.0;
    static constexpr double rampSeconds = 0.02;
    static constexpr float limiterThreshold = 0.95f;
    static constexpr float outputCeiling = 0.99f;
    static constexpr float levelGateDb = -100.0f;

    // Input beyond this (24 dB over full scale) is clamped before it reaches the mix, the limiter or the memory.
    // A single sample near the top of the float range would otherwise lift the limiter's envelope so high that
    // its release keeps the output near silent for seconds, and the memory would hand the spike back for five
    // more. At this ceiling even a whole block at the float maximum leaves the output within 6 dB of normal
    // after 0.2 s (at 64 it took 2.4 s); anything a real signal chain delivers passes untouched.
    static constexpr float inputCeiling = 16.0f;

private:
    using Smoother = LinearSmoother;

    float outputEnvelope = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;

    // Samples of each memory channel zeroed per block after a clear, per sample of the block (at least the
    // minimum): 5 s of memory at 192 kHz is clean again within about 0.3 s of 512-sample blocks, at the cost of
    // zeroing 96 kB per block meanwhile. A second clear within that time zeroes, in place, only the samples
    // written since the first: at most a sixteenth of what the spare still held.
    static constexpr int spareSlicePerSample = 16;
    static constexpr int minimumSpareSlice = 4096;

    // The block is rendered in chunks of this many samples: per-sample controls first, then every grain over
    // the whole chunk, then the per-sample mix, limiter and feedback.
    static constexpr int chunkSize = ShaperOversampler::maxRun;

    void renderChunk (float* left, float* right, int count, bool mono, const EngineParams& params) noexcept;
    bool tableIsFullAt (int sample) const noexcept;
    float driveCompensationFor (int feedbackMode, int clipMode, float driveNow) noexcept;
    float overlapNormFor (float densityNow, float sizeNow) noexcept;

    MemoryBuffer memory;
    // Live grains, plus room for the spawns of one chunk before the finished grains are swept out.
    std::array<Grain, maxGrains + chunkSize> grains {};
    int activeGrainCount = 0;
    juce::Random random;
    double sampleRate = 44100.0;
    double spawnCountdown = 0.0;
    ColorStage colour;
    int channelCount = 2;

    Smoother memoryRetention { 0.6f };
    Smoother modeGain { 2.92f };
    bool snapFeedbackSmoothers = true;

    Smoother blend { 0.5f };
    Smoother regen { 0.5f };
    Smoother damp { -0.3f };
    Smoother drive { 0.2f };
    Smoother levelGain { 1.0f };
    Smoother size { 100.0f };
    Smoother density { 20.0f };
    Smoother spray { 0.25f };
    Smoother fall { 0.0f };
    Smoother reverse { 0.15f };

    const float* window = nullptr;
    const float* windowPairs = nullptr;

    // Per-chunk scratch: the smoothed controls of each sample and the grain sums.
    struct ChunkControls
    {
        float blend[chunkSize], damp[chunkSize], drive[chunkSize], modeGain[chunkSize], regen[chunkSize],
            loopGain[chunkSize], retention[chunkSize], size[chunkSize], density[chunkSize], spray[chunkSize],
            fall[chunkSize], reverse[chunkSize], levelGain[chunkSize], norm[chunkSize];
    };

    ChunkControls controls {};
    alignas (16) float sumLeft[chunkSize] {};
    alignas (16) float sumRight[chunkSize] {};
    alignas (16) float feedbackLeft[chunkSize] {};
    alignas (16) float feedbackRight[chunkSize] {};
    std::array<int, maxGrains + chunkSize> slowGrains {};

    // Values computed only when their inputs change.
    float compensationDrive = std::numeric_limits<float>::quiet_NaN();
    int compensationModes = -1;
    float compensation = 1.0f;
    float normDensity = std::numeric_limits<float>::quiet_NaN();
    float normSize = std::numeric_limits<float>::quiet_NaN();
    float norm = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainEngine)
};
