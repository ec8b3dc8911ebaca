#pragma once

#include "engine/HalfbandKernel.h"

// Runs a memoryless shaper at four times the sample rate: two halfband interpolators up, the shaper on the
// four phases, two halfband decimators down. Each history is stored twice in a row, so the 16 newest values
// are always contiguous and a push costs two stores instead of a shift.
class ShaperOversampler
{
public:
    void reset() noexcept { *this = {}; }

    template <typename Shape>
    float process (float x, const Shape& shape) noexcept
    {
        const auto [e1, o1] = interpolate (up1, x);
        const auto [E1, O1] = interpolate (up2, e1);
        const auto [E2, O2] = interpolate (up2, o1);

        const auto s1 = shape (E1);
        const auto s2 = shape (O1);
        const auto s3 = shape (E2);
        const auto s4 = shape (O2);

        const auto m1 = decimate (down1, s1, s2);
        const auto m2 = decimate (down1, s3, s4);
        return decimate (down2, m1, m2);
    }

private:
    struct History
    {
        float values[32] {};
        int newest = 0;

        void push (float v) noexcept
        {
            newest = (newest + 15) & 15;
            values[newest] = v;
            values[newest + 16] = v;
        }

        const float* window() const noexcept { return values + newest; }
    };

    // Nine values; after a push the oldest one is the value pushed eight pushes earlier.
    struct Delay
    {
        float values[9] {};
        int next = 0;

        float push (float v) noexcept
        {
            values[next] = v;
            next = next == 8 ? 0 : next + 1;
            return values[next];
        }
    };

    struct Decimator
    {
        History history;
        Delay delay;
    };

    struct Pair
    {
        float even, odd;
    };

    static Pair interpolate (History& h, float v) noexcept
    {
        h.push (v);
        const auto* w = h.window();
        return { w[8], 2.0f * HalfbandKernel::apply (w) };
    }

    static float decimate (Decimator& d, float a, float b) noexcept
    {
        d.history.push (a);
        const auto delayed = d.delay.push (b);
        return HalfbandKernel::apply (d.history.window()) + 0.5f * delayed;
    }

    History up1, up2;
    Decimator down1, down2;
};
