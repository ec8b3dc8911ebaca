/*
 * Checks where new grains are placed, how a grain plays out sample by sample and the window table
 * that shapes it. The spawning tests share a five-second memory with its head at a fixed position,
 * and measure grain starts as distances behind that head. Their generator has a known seed, so a
 * second one with the same seed can show how many random numbers a spawn consumed.
 */
#include "engine/Grain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class GrainSpawning : public ::testing::Test
    {
    protected:
        static constexpr double sampleRate = 48000.0;
        // Well beyond the 240000 samples of memory, so even the farthest onset has a positive
        // position.
        static constexpr juce::int64 head = 1000000;

        MemoryBuffer memory;
        Grain grains[maxGrains];
        int liveCount = 0;
        juce::Random random { 17 };

        void SetUp() override
        {
            memory.prepare (2, 5.0, sampleRate);
            memory.seek (head);
        }

        // Resetting the count puts the grain in slot 0 each time. The generator is not reset, so
        // repeated calls give different placements.
        Grain spawnOne (GrainSpawnInputs in)
        {
            liveCount = 0;
            spawnGrain (grains, liveCount, memory, random, sampleRate, in);
            return grains[0];
        }

        // How far behind the head a forward grain starts.
        static double offsetOf (const Grain& g) { return (double) head - g.position; }
    };
}

TEST_F (GrainSpawning, PlacementFollowsSizePitchAndSpray)
{
    struct Case
    {
        const char* name;
        float size, spray, fall;
        double length, rate, nearest, farthest;
    };

    // 25 ms: 1200 samples, guard max (960, 240) = 960 behind the 1204-sample span. 1000 ms two octaves up:
    // span 192004 leaves 1 sample of free memory, so spray makes no difference.
    const Case cases[] {
        { "25 ms, spray 0", 25.0f, 0.0f, 0.0f, 1200.0, 1.0, 1204.0, 1204.0 + 960.0 },
        { "25 ms, spray 1", 25.0f, 1.0f, 0.0f, 1200.0, 1.0, 1204.0, 240000.0 - 1200.0 - 4.0 },
        { "1000 ms up two octaves, spray 1", 1000.0f, 1.0f, 1.0f, 48000.0, 4.0, 192004.0, 192005.0 },
        { "100 ms down two octaves", 100.0f, 0.0f, -1.0f, 4800.0, 0.25, 1204.0, 1204.0 + 960.0 },
    };

    for (const auto& c : cases)
    {
        double nearest = 1.0e12, farthest = 0.0;

        for (int i = 0; i < 2000; ++i)
        {
            const auto g = spawnOne ({ c.size, c.spray, c.fall, 0.0f, false });
            ASSERT_DOUBLE_EQ (g.length, c.length) << c.name;
            ASSERT_DOUBLE_EQ (g.rate, c.rate) << c.name;
            nearest = std::min (nearest, offsetOf (g));
            farthest = std::max (farthest, offsetOf (g));
        }

        // The onsets must stay inside the limits and also come within 1 % of both ends. For the
        // first case the range is 960, so the nearest onset has to lie between 1204 and 1213.6
        // samples behind the head.
        const auto range = c.farthest - c.nearest;
        EXPECT_GE (nearest, c.nearest) << c.name;
        EXPECT_LE (farthest, c.farthest) << c.name;
        EXPECT_LT (nearest, c.nearest + 0.01 * range + 1.0e-9) << c.name << ": onsets reach the near end";
        EXPECT_GT (farthest, c.farthest - 0.01 * range - 1.0e-9) << c.name << ": onsets reach the far end";
    }
}

TEST_F (GrainSpawning, ReversedGrainsCoverTheSameStretchBackward)
{
    int reversed = 0;

    for (int i = 0; i < 4000; ++i)
    {
        const auto g = spawnOne ({ 25.0f, 0.0f, 0.5f, 0.5f, false });

        if (g.reverse)
        {
            ++reversed;
            // Starting at the far end of the span, it ends where a forward grain would have started.
            const auto end = g.position - g.rate * g.length;
            EXPECT_GE ((double) head - end, g.rate * g.length + 4.0);
            // A forward start lies up to 960 samples beyond the span of rate times length plus 4.
            // Moving it forward by rate times length leaves 4 to 964 samples behind the head.
            EXPECT_LE ((double) head - g.position, 960.0 + 4.0);
        }
    }

    // With an even chance the standard deviation over 4000 spawns is about 32, so 150 is a wide
    // margin.
    EXPECT_NEAR (reversed, 2000, 150);
    EXPECT_FALSE (spawnOne ({ 25.0f, 0.0f, 0.0f, 0.0f, false }).reverse);
    EXPECT_TRUE (spawnOne ({ 25.0f, 0.0f, 0.0f, 1.0f, false }).reverse);
}

TEST_F (GrainSpawning, MonoGrainsSitInTheCentreAndDrawOneNumberFewer)
{
    juce::Random mirror { 17 };
    const auto g = spawnOne ({ 25.0f, 0.5f, 0.0f, 0.5f, true });

    EXPECT_FLOAT_EQ (g.gainLeft, 0.70710677f);
    EXPECT_FLOAT_EQ (g.gainRight, 0.70710677f);

    // These draws must mirror the kind and order of those in spawnGrain. Equal next numbers then
    // show that both generators have advanced equally far.
    mirror.nextDouble();
    mirror.nextDouble();
    mirror.nextFloat();
    EXPECT_EQ (random.nextInt(), mirror.nextInt()) << "two placement draws and the direction draw, no pan";
}

TEST_F (GrainSpawning, AFullTableDropsTheSpawnWithoutDrawing)
{
    liveCount = maxGrains;
    juce::Random mirror { 17 };

    spawnGrain (grains, liveCount, memory, random, sampleRate, { 100.0f, 0.5f, 0.0f, 0.5f, false });

    EXPECT_EQ (liveCount, maxGrains);
    // The first number after the seed is still unused, so the refused spawn cannot shift the
    // placement of later grains.
    EXPECT_EQ (random.nextInt(), mirror.nextInt());
}

TEST (GrainTick, AGrainPlaysCeilLengthSamplesOfTheWindowedMonoSum)
{
    MemoryBuffer memory;
    memory.prepare (2, 5.0, 1000.0);

    // Left 1 and right 0 everywhere: the grain hears their mean, 0.5.
    for (int i = 0; i < memory.length + MemoryBuffer::mirrorLength; ++i)
        memory.channel0[i] = 1.0f;

    memory.seek (4000);

    // Fractional lengths round up: 10.25 plays 11 samples and 100.5 plays 101, while 2 and 10 play
    // exactly that many.
    for (const auto length : { 2.0, 10.0, 10.25, 100.5 })
    {
        Grain g;
        // A position between two samples makes the read interpolate; over constant memory the
        // result must still be 1 on the left.
        g.position = 3000.3;
        g.rate = 1.0;
        g.length = length;
        g.gainLeft = 1.0f;
        g.gainRight = 0.5f;

        std::vector<GrainOutput> outputs;

        // The limit of 1000 ends the loop if a grain never reports its end, and the size check
        // then fails.
        do
            outputs.push_back (tickGrain (g, memory, grainWindow()));
        while (outputs.back().alive && outputs.size() < 1000);

        EXPECT_EQ (outputs.size(), (size_t) std::ceil (length)) << "length " << length;
        EXPECT_EQ (outputs.front().left, 0.0f) << "the first sample is at window phase 0";

        if (length == 100.5)
        {
            // Sample 50 of 100.5 is at phase 0.4975, where the window is about 0.9999, hence the
            // tolerance around 0.5.
            const auto& middle = outputs[50];
            EXPECT_NEAR (middle.left, 0.5f, 1.0e-3f) << "window peak times the mono sum";
            EXPECT_FLOAT_EQ (middle.right, middle.left * 0.5f);
        }
    }
}

TEST (GrainWindowTable, IsAHannWindowWithBothEndPoints)
{
    const auto* w = grainWindow();
    EXPECT_EQ (w[0], 0.0f);
    EXPECT_EQ (w[512], 1.0f);
    // Index 1024 is a real entry, so the table needs at least 1025 values. The closing zero may
    // carry a rounding error, unlike the exact first entry.
    EXPECT_NEAR (w[1024], 0.0f, 1.0e-6f);
    EXPECT_NEAR (w[256], 0.5f, 1.0e-6f);
    EXPECT_EQ (w, grainWindow()) << "one table for the whole process";
}
