#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Whether a new target is close enough to the old one to leave the ramp alone: within the smallest normal float,
// or within float epsilon relative to the larger of the two. Non-finite values compare exactly.
inline bool isApproximatelyEqualTarget (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// A linear parameter ramp over a fixed number of samples. It steps exactly as the framework's linear
// SmoothedValue does (the step is the remaining distance over the steps, added once per sample, and the last
// step lands on the target), so renderings made with either agree to the bit. Two differences: a target
// approximately equal to the current one is ignored, as newer framework versions do (the version we build on
// restarts the ramp for any last-bit difference, and modulation sums that cancel leave exactly such differences
// every block, which would otherwise keep every ramp, and the per-sample coefficient work behind it, running for
// nothing); and fill hands out a whole run of values at once, without a test per sample.
class LinearSmoother
{
public:
    explicit LinearSmoother (float initialValue = 0.0f) noexcept : currentValue (initialValue), target (initialValue) {}

    // The ramp length for later targets; jumps to the current target.
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    // A target that is not a finite number is ignored: a ramp towards it would leave the smoother NaN for good.
    void setTargetValue (float newValue) noexcept
    {
        if (! std::isfinite (newValue) || isApproximatelyEqualTarget (newValue, target))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        --countdown;

        if (isSmoothing())
            currentValue += step;
        else
            currentValue = target;

        return currentValue;
    }

    // Writes the next count values, the same as count calls of getNextValue. Returns whether they may differ
    // from one another (false: all of them are the target).
    bool fill (float* values, int count) noexcept
    {
        if (! isSmoothing())
        {
            std::fill (values, values + count, target);
            return false;
        }

        // The steps before the last one add the step; the last one, and any value after it, is the target.
        const auto ramped = std::min (count, countdown - 1);
        auto value = currentValue;

        for (int i = 0; i < ramped; ++i)
        {
            value += step;
            values[i] = value;
        }

        if (count >= countdown)
        {
            std::fill (values + ramped, values + count, target);
            setCurrentAndTargetValue (target);
        }
        else
        {
            currentValue = value;
            countdown -= count;
        }

        return true;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept { return target; }

private:
    float currentValue = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};
