#include "engine/GrainWindow.h"

#include <array>
#include <cmath>

namespace
{
    struct WindowTable
    {
        WindowTable() noexcept
        {
            // Single precision throughout, so every build and platform shapes grains identically.
            for (int i = 0; i <= grainWindowIntervals; ++i)
                values[(size_t) i] = 0.5f - 0.5f * std::cos ((float) i * 6.2831855f * 0.0009765625f);
        }

        std::array<float, grainWindowIntervals + 1> values {};
    };
}

const float* grainWindow() noexcept
{
    static const WindowTable table;
    return table.values.data();
}
