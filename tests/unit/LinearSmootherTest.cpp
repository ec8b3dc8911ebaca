#include "engine/LinearSmoother.h"

#include <gtest/gtest.h>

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
