#include "modulation/LfoShape.h"

#include <cmath>

namespace
{
    constexpr float twoPi = 6.2831855f;

    // Below this a lag is treated as none, so a control resting near zero costs no power function.
    constexpr float lagThreshold = 0.0001f;

    float smoothstep (float f)
    {
        return f * f * (3.0f - 2.0f * f);
    }

    float glideThroughSteps (float p, const RandomStepTable& steps)
    {
        const float q = (p - std::floor (p)) * (float) numRandomSteps;
        const int k = (int) std::floor (q);
        const float f = q - std::floor (q);
        const float a = steps[(size_t) (k % numRandomSteps)];
        const float b = steps[(size_t) ((k + 1) % numRandomSteps)];
        return a + (b - a) * smoothstep (f);
    }
}

float evaluateLfoShape (int shape, float phase, float lag, const RandomStepTable& steps)
{
    float p = phase - std::floor (phase);

    // A phase that is not finite would index the step table out of range.
    if (! (p >= 0.0f && p < 1.0f))
        p = 0.0f;

    const float clampedLag = std::fmin (1.0f, std::fmax (-1.0f, lag));

    if (std::abs (clampedLag) >= lagThreshold)
        p = std::pow (p, std::pow (2.0f, 2.5f * clampedLag));

    switch (shape)
    {
        case (int) LfoShape::Sine:
            return std::sin (p * twoPi);

        case (int) LfoShape::Triangle:
            if (p < 0.25f)
                return 4.0f * p;
            if (p < 0.75f)
                return 2.0f - 4.0f * p;
            return 4.0f * p - 4.0f;

        case (int) LfoShape::Ramp:
        {
            // Starts at 0 like the other shapes: the jump sits in the middle of the cycle.
            const float q = (p + 0.5f) - std::floor (p + 0.5f);
            return 2.0f * q - 1.0f;
        }

        case (int) LfoShape::Square:
            return p < 0.5f ? 1.0f : -1.0f;

        default:
            return glideThroughSteps (p, steps);
    }
}
