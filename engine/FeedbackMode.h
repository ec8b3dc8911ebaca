#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// How the memory is written back. "overwrite" replaces what the head passes over; "blend" keeps 0.6 of it,
// so material layers over several passes. The loop gains were tuned by ear per mode, and the drive
// compensation keeps the loop's level steady as the shaper's drive squashes it.
namespace FeedbackMode
{
    enum Mode
    {
        overwrite = 0,
        blend = 1
    };

    struct Targets
    {
        float memoryRetention;
        float modeGain;
    };

    inline Targets targets (int feedbackMode) noexcept
    {
        if (feedbackMode == overwrite)
            return { 0.0f, 2.62f / 0.75f };

        return { 0.6f, 2.19f / 0.75f };
    }

    inline float driveCompensation (int feedbackMode, int clipMode, float drive) noexcept
    {
        const auto a = juce::jlimit (0.0f, 1.0f, drive);

        if (feedbackMode == overwrite)
        {
            if (clipMode == 0)
                return 1.083f + 0.197f * std::pow (a, 0.55f);
            if (clipMode == 1)
                return 1.0f + 0.087f * std::pow (a, 1.5f);
            return 1.0f;
        }

        if (clipMode == 0)
            return 1.087f + 0.519f * a;
        if (clipMode == 1)
            return 0.99f + 0.133f * std::pow (a, 1.5f);
        return 0.991f + 0.145f * std::pow (a, 5.0f);
    }
}
