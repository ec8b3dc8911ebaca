#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

// A linear parameter ramp that ignores a target approximately equal to the current one, as newer framework
// versions do; the version we build on restarts the ramp for any last-bit difference. Modulation sums that
// cancel leave exactly such differences every block, which would otherwise keep every ramp, and the
// per-sample coefficient work behind it, running for nothing.
class LinearSmoother : public juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
{
public:
    using SmoothedValue::SmoothedValue;

    // A target that is not a finite number is ignored: a ramp towards it would leave the smoother NaN for good.
    void setTargetValue (float newValue) noexcept
    {
        if (! std::isfinite (newValue) || isApproximatelyEqualTarget (newValue, getTargetValue()))
            return;

        SmoothedValue::setTargetValue (newValue);
    }
};
