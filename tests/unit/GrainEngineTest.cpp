/*
 * Feeds seeded noise through a grain engine and checks the output samples, the stored memory and
 * the mode gains it reports. A test normally calls prepare() first, then render() to get past the
 * parameter ramps and fill the memory, and then examines one further block that it builds itself.
 * Processing works in place, so tests that need the input afterwards copy it before the call.
 * Comparisons between two engines are exact to the sample, which works only while both have the
 * same seed, settings and sequence of blocks.
 */
#include "engine/GrainEngine.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    class GrainEngineTest : public ::testing::Test
    {
    protected:
        GrainEngine engine;

        // Seed 5 is repeated wherever a test sets up a second engine for comparison. Changing it
        // here alone would make the grains of the two engines differ and the exact comparisons
        // fail.
        void prepare (double sampleRate = 48000.0, int channels = 2)
        {
            engine.setRandomSeed (5);
            engine.prepare (sampleRate, channels);
        }

        // Channels are filled one after the other from a single generator, so left and right
        // differ, and the right channel's values depend on the block length. The same arguments
        // give the same buffer again.
        static juce::AudioBuffer<float> noise (int channels, int samples, float amplitude, int seed = 1)
        {
            juce::AudioBuffer<float> buffer (channels, samples);
            juce::Random random (seed);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

            return buffer;
        }

        // The start position of a block doubles as its noise seed: 4800 samples become nine blocks
        // of 512 and one of 192, seeded 0, 512 and so on up to 4608. A new call starts at seed 0
        // again. The output is thrown away; only the engine's state matters.
        void render (const EngineParams& params, int samples, float amplitude = 0.5f, int channels = 2)
        {
            for (int done = 0; done < samples; done += 512)
            {
                auto block = noise (channels, juce::jmin (512, samples - done), amplitude, done);
                engine.process (block, params);
            }
        }

        // Reads both channels, so the engine must have been prepared. Only the first length
        // samples are examined, not the mirrored stretch behind them.
        bool memoryIsFinite() const
        {
            const auto& memory = engine.getMemory();

            for (int i = 0; i < memory.length; ++i)
                if (! std::isfinite (memory.channel0[i]) || ! std::isfinite (memory.channel1[i]))
                    return false;

            return true;
        }
    };
}

TEST_F (GrainEngineTest, TheFirstSampleAfterPrepareSpawnsAGrain)
{
    prepare();
    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    engine.process (one, {});
    EXPECT_EQ (engine.getActiveGrainCount(), 1);
}

TEST_F (GrainEngineTest, BlendZeroPassesTheInputTimesTheLevelGainExactly)
{
    for (const auto level : { 0.0f, -6.0f, -24.0f, 3.0f, -100.0f, -140.0f })
    {
        prepare();
        EngineParams params;
        params.blend = 0.0f;
        params.level = level;
        params.regen = 1.0f;
        render (params, 4800); // past the 20 ms ramps, with grains and feedback running

        // Amplitude 0.3 keeps even the +3 dB case, a gain of about 1.41, near 0.42. That is below
        // the limiter's 0.95 threshold, so the exact comparison sees the level gain alone.
        auto block = noise (2, 512, 0.3f, 99);
        const auto input = block;
        engine.process (block, params);

        // Level -100 and anything lower means true silence: -24 gives about 0.063, while -100
        // gives exactly 0 instead of 0.00001.
        const auto gain = level > -100.0f ? std::pow (10.0f, level * 0.05f) : 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i) * gain) << "level " << level;
    }
}

TEST_F (GrainEngineTest, NonFiniteInputNeverReachesTheOutputOrTheMemory)
{
    prepare();
    EngineParams params;
    params.blend = 0.7f;
    params.regen = 1.0f;
    params.feedbackMode = 1;
    render (params, 48000);

    const float poison[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };

    for (int b = 0; b < 40; ++b)
    {
        auto block = noise (2, 512, 0.5f, b);

        // The start shifts with the block number so the bad samples fall in different places. In
        // block 0, sample 0 is a left NaN, sample 13 a right +infinity and sample 26 a left
        // -infinity, after which the values repeat with the channels swapped.
        for (int i = b % 7; i < 512; i += 13)
            block.setSample ((i / 13) % 2, i, poison[(size_t) (i % 3)]);

        engine.process (block, params);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "block " << b << " sample " << i;
    }

    EXPECT_TRUE (memoryIsFinite());

    // The engine plays on normally afterwards.
    auto block = noise (2, 512, 0.5f, 123);
    engine.process (block, params);
    EXPECT_GT (block.getMagnitude (0, 512), 0.0f);
}

TEST_F (GrainEngineTest, NothingBeyondTheOutputCeilingLeavesInAnyMode)
{
    for (const auto clipMode : { 0, 1, 2 })
        for (const auto feedbackMode : { 0, 1 })
        {
            prepare();
            EngineParams params;
            params.level = 12.0f;
            params.blend = 0.5f;
            params.regen = 1.0f;
            params.drive = 1.0f;
            params.contentionMode = clipMode;
            params.feedbackMode = feedbackMode;

            for (int b = 0; b < 100; ++b)
            {
                // Loud noise with single-sample spikes that the limiter's attack cannot catch.
                auto block = noise (2, 512, 4.0f, b);
                // The spike is on the left in even blocks and on the right in odd ones, so both
                // channels have to hold the ceiling.
                block.setSample (b % 2, 100, 1000.0f);
                engine.process (block, params);
                ASSERT_LE (block.getMagnitude (0, 512), GrainEngine::outputCeiling)
                    << "clip mode " << clipMode << ", feedback mode " << feedbackMode;
            }
        }
}

TEST_F (GrainEngineTest, TheLimiterScalesBothChannelsAlike)
{
    prepare();
    EngineParams params;
    params.blend = 0.0f;
    // Silence lets the blend ramp reach zero without raising the limiter's envelope before the
    // measured block.
    render (params, 4800, 0.0f);

    juce::AudioBuffer<float> block (2, 4800);

    for (int i = 0; i < 4800; ++i)
    {
        block.setSample (0, i, 2.0f);
        block.setSample (1, i, 0.1f);
    }

    engine.process (block, params);

    // After a few attack time constants the envelope sits at the peak: the loud side at the threshold and
    // the quiet side scaled by the same factor.
    EXPECT_NEAR (block.getSample (0, 4799), 0.95f, 1.0e-4f);
    EXPECT_NEAR (block.getSample (1, 4799), 0.1f * 0.95f / 2.0f, 1.0e-5f);

    // Wherever the loud side is not clipped, the two channels keep their 20:1 ratio.
    int compared = 0;

    for (int i = 0; i < 4800; ++i)
        if (block.getSample (0, i) < GrainEngine::outputCeiling)
        {
            ASSERT_FLOAT_EQ (block.getSample (1, i) * 20.0f, block.getSample (0, i)) << "sample " << i;
            ++compared;
        }

    // Guards against a loop that compared next to nothing: fewer than 800 of the 4800 samples may
    // sit at the ceiling while the limiter attacks.
    EXPECT_GT (compared, 4000);
}

TEST_F (GrainEngineTest, AMonoBufferOnAStereoEngineReadsAndWritesOnlyChannelZero)
{
    prepare();
    EngineParams params;
    // Stereo input first, so that the right memory holds audio and a stray write of silence would
    // show up as a change.
    render (params, 2000);

    const auto& memory = engine.getMemory();
    // Copies are needed because memory refers to the engine's live buffer, which the mono render
    // goes on writing.
    const std::vector<float> rightBefore (memory.channel1, memory.channel1 + memory.length);
    const std::vector<float> leftBefore (memory.channel0, memory.channel0 + memory.length);

    render (params, 4800, 0.5f, 1);

    EXPECT_TRUE (std::equal (rightBefore.begin(), rightBefore.end(), memory.channel1));
    EXPECT_FALSE (std::equal (leftBefore.begin(), leftBefore.end(), memory.channel0));
    EXPECT_TRUE (memoryIsFinite());
}

TEST_F (GrainEngineTest, EmptyBlocksChangeNothing)
{
    GrainEngine untouched;
    untouched.setRandomSeed (5);
    untouched.prepare (48000.0, 2);
    prepare();

    EngineParams params;
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    // Both kinds of empty block go to one engine only. Had either drawn a random number or moved a
    // ramp, the 2048 samples compared below would differ.
    engine.process (noSamples, params);
    engine.process (noChannels, params);

    auto a = noise (2, 2048, 0.5f);
    auto b = a;
    engine.process (a, params);
    untouched.process (b, params);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i));
}

TEST_F (GrainEngineTest, FeedbackModeSwitchesRampButJumpAfterAClear)
{
    prepare (1000.0); // 20-step ramps
    EngineParams overwrite, blend;
    overwrite.feedbackMode = 0;
    blend.feedbackMode = 1;

    render (overwrite, 100);
    ASSERT_EQ (engine.getMemoryRetention(), 0.0f);
    ASSERT_FLOAT_EQ (engine.getModeGain(), 2.62f / 0.75f);

    // Each call continues the same ramp: 1, then 9, then 10 samples take retention from 0 to 0.03,
    // 0.3 and finally 0.6. The last comparison is exact, so the ramp must land on its target
    // without a rounding remainder.
    render (blend, 1);
    EXPECT_FLOAT_EQ (engine.getMemoryRetention(), 0.6f / 20.0f) << "one step of twenty";
    render (blend, 9);
    EXPECT_FLOAT_EQ (engine.getMemoryRetention(), 0.3f);
    render (blend, 10);
    EXPECT_EQ (engine.getMemoryRetention(), 0.6f);
    EXPECT_FLOAT_EQ (engine.getModeGain(), 2.19f / 0.75f);

    engine.clear();
    render (overwrite, 1);
    EXPECT_EQ (engine.getMemoryRetention(), 0.0f) << "no ramp right after a clear";
    EXPECT_FLOAT_EQ (engine.getModeGain(), 2.62f / 0.75f);
}

TEST_F (GrainEngineTest, ProcessingAndClearingAllocateNothing)
{
    prepare();
    EngineParams busy;
    busy.density = 1000.0f; // fills the grain table
    busy.size = 1000.0f;
    busy.reverse = 0.5f;
    busy.fall = 0.4f;
    busy.contentionMode = 2;

    auto block = noise (2, 512, 0.5f);
    juce::AudioBuffer<float> mono (1, 300);
    mono.clear();

    // Counting starts here, so the buffers above have to exist already. Whatever is added below
    // must not allocate, or the test would blame the engine for it.
    ScopedAllocationCounter counter;

    for (int b = 0; b < 200; ++b)
    {
        engine.process (block, busy);
        // The modes take effect in the next block. Counting modulo 2 and 3 brings up all six
        // combinations every six blocks.
        busy.feedbackMode = b % 2;
        busy.contentionMode = b % 3;
    }

    engine.process (mono, busy);
    engine.clear();
    engine.process (block, EngineParams {});

    EXPECT_TRUE (counter.isClean()) << counter.allocations() << " allocations, " << counter.frees() << " frees, "
                                    << counter.mutexLocks() << " locks, " << counter.fileOpens() << " file opens";
}

TEST_F (GrainEngineTest, AnUnpreparedEngineLeavesTheAudioAlone)
{
    auto block = noise (2, 256, 0.5f);
    const auto input = block;
    engine.process (block, {});

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i));
}

TEST_F (GrainEngineTest, AnOverflowingBurstDoesNotSilenceTheMemoryForGood)
{
    // Finite input near the top of the float range overflows the grain sum; the colour stage must not keep
    // the resulting NaN in its filter states, or every later memory write would be replaced by silence.
    prepare (1000.0);
    EngineParams params;
    params.regen = 1.0f;
    params.blend = 1.0f;
    params.density = 300.0f;
    params.size = 1000.0f;
    params.feedbackMode = 1;
    render (params, 3000, 3.0e38f);

    // Mode 0 retains nothing of the old memory, so twelve seconds of ordinary input replace what
    // the burst left. If the writes had turned to silence, the maximum checked below would stay at
    // zero.
    params.feedbackMode = 0;
    render (params, 12000, 0.5f);

    const auto& memory = engine.getMemory();
    EXPECT_GT (juce::FloatVectorOperations::findMaximum (memory.channel0, memory.length), 0.1f);
    EXPECT_TRUE (memoryIsFinite());
}

TEST_F (GrainEngineTest, AfterAClearTheEngineSoundsAsAfterAFullZeroing)
{
    // Two engines on the same input: one is cleared, the other prepared again, which zeroes everything there
    // and then. With steady parameters both are otherwise in the same state. Two clears in quick succession
    // take the path where the memory is zeroed in place.
    GrainEngine reference;
    reference.setRandomSeed (5);
    reference.prepare (48000.0, 2);
    prepare();

    EngineParams params;
    params.feedbackMode = 1; // blend: a write keeps 0.6 of what was there, so any leftover would be heard
    // Full spray spreads grain onsets over the free memory, so leftovers far behind the write
    // position can be picked up too.
    params.spray = 1.0f;

    for (int block = 0; block < 1400; ++block)
    {
        if (block == 600 || block == 610 || block == 1000)
        {
            engine.clear();
            // The reference is not seeded again, so the comparison also requires clear() and
            // prepare() to leave the random sequence at the same point.
            reference.prepare (48000.0, 2);
        }

        auto a = noise (2, 512, 0.5f, block);
        auto b = a;
        engine.process (a, params);
        reference.process (b, params);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " sample " << i;
    }
}
