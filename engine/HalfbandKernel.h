#pragma once

// The odd taps of a 31-tap halfband lowpass (the centre tap is 0.5, the even taps are 0), folded on the
// kernel's symmetry. The 16 taps sum to 0.49995.
namespace HalfbandKernel
{
    inline constexpr float c0 = 0.00054928707f;
    inline constexpr float c1 = 0.0021724424f;
    inline constexpr float c2 = 0.005781667f;
    inline constexpr float c3 = 0.01268236f;
    inline constexpr float c4 = 0.02497573f;
    inline constexpr float c5 = 0.047232497f;
    inline constexpr float c6 = 0.09545007f;
    inline constexpr float c7 = 0.31464425f;

    // h[0] is the newest of 16 values. The accumulation order is fixed so every build rounds alike.
    inline float apply (const float* h) noexcept
    {
        auto acc = 0.0f;
        acc = acc - c0 * (h[0] + h[15]);
        acc = acc + c1 * (h[1] + h[14]);
        acc = acc - c2 * (h[2] + h[13]);
        acc = acc + c3 * (h[3] + h[12]);
        acc = acc - c4 * (h[4] + h[11]);
        acc = acc + c5 * (h[5] + h[10]);
        acc = acc - c6 * (h[6] + h[9]);
        acc = acc + c7 * (h[7] + h[8]);
        return acc;
    }
}
