#pragma once

// First-order DC blocker; the pole is set by its owner (a 20 Hz corner).
struct DcBlocker
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    float process (float y, float pole) noexcept
    {
        const auto out = y - previousInput + pole * previousOutput;
        previousInput = y;
        previousOutput = out;
        return out;
    }
};
