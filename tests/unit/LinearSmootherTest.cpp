#include "engine/LinearSmoother.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

TEST (LinearSmoother, ATargetWithinFloatEpsilonLeavesTheRampAloneAndARealChangeRamps)
{
    const struct { float current, next; bool ramps; } cases[] = {
        { 280.0f, std::nextafter (280.0f, 1000.0f), false },  // a cancelling modulation sum's last bit
        { 0.38f, std::nextafter (0.38f, 0.0f), false },
        { 0.0f, 1.0e-39f, false },                            // below the smallest normal float
        { 280.0f, 280.1f, true },
        { 0.0f, 1.0e-6f, true },
        { -0.42f, 0.42f, true },
    };

    for (const auto& c : cases)
    {
        LinearSmoother smoother (c.current);
        smoother.reset (960);
        smoother.setTargetValue (c.next);
        EXPECT_EQ (smoother.isSmoothing(), c.ramps) << c.current << " -> " << c.next;
    }
}

TEST (LinearSmoother, NonFiniteTargetsCompareExactly)
{
    EXPECT_FALSE (isApproximatelyEqualTarget (INFINITY, 1.0e30f));
    EXPECT_TRUE (isApproximatelyEqualTarget (INFINITY, INFINITY));
    EXPECT_FALSE (isApproximatelyEqualTarget (NAN, NAN));
}

// The engine's renderings depend on every ramp value to the bit: the smoother must step exactly as the
// framework's linear SmoothedValue, whether read a sample at a time or a run at a time, across new targets set
// mid-ramp, ramps shorter and longer than a run, and no ramp at all.
TEST (LinearSmoother, RampsStepExactlyAsTheFrameworksLinearSmoothedValue)
{
    const struct { int steps, run; } cases[] = { { 960, 64 }, { 960, 1 }, { 7, 64 }, { 64, 64 }, { 65, 64 }, { 100, 33 }, { 0, 16 } };

    for (const auto& c : cases)
    {
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> framework (0.2f);
        LinearSmoother bySample (0.2f), byRun (0.2f);
        framework.reset (c.steps);
        bySample.reset (c.steps);
        byRun.reset (c.steps);

        juce::Random random (3);
        auto target = 0.2f;

        for (int block = 0; block < 80; ++block)
        {
            // Now and then a block keeps its target, so ramps also run out and rest.
            if (block % 4 != 3)
                target = random.nextFloat() * 2.0f - 1.0f;

            framework.setTargetValue (target);
            bySample.setTargetValue (target);
            byRun.setTargetValue (target);

            const auto length = 1 + random.nextInt (300);

            for (int done = 0; done < length; done += c.run)
            {
                const auto count = std::min (c.run, length - done);
                float values[64];
                const auto mayDiffer = byRun.fill (values, count);

                for (int i = 0; i < count; ++i)
                {
                    const auto expected = framework.getNextValue();
                    ASSERT_EQ (bySample.getNextValue(), expected) << c.steps << " steps, block " << block << ", sample " << done + i;
                    ASSERT_EQ (values[i], expected) << c.steps << " steps, run " << c.run << ", block " << block << ", sample " << done + i;
                    ASSERT_TRUE (mayDiffer || values[i] == target);
                }

                ASSERT_EQ (byRun.getCurrentValue(), framework.getCurrentValue());
                ASSERT_EQ (byRun.isSmoothing(), framework.isSmoothing());
            }
        }
    }
}
