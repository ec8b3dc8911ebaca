/*
 * Fills a table of window values, derives the value and slope pairs from it, and hands out
 * pointers into one shared instance.
 */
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

            for (int i = 0; i <= grainWindowIntervals; ++i)
            {
                // The last entry has no successor and is paired with itself, so a phase that
                // rounds up to 1024 still reads inside the table, at floats 2048 and 2049 of 2050.
                const auto next = i < grainWindowIntervals ? values[(size_t) i + 1] : values[(size_t) i];
                pairs[(size_t) (2 * i)] = values[(size_t) i];
                pairs[(size_t) (2 * i + 1)] = next - values[(size_t) i];
            }
        }

        std::array<float, grainWindowIntervals + 1> values {};
        alignas (16) std::array<float, 2 * (grainWindowIntervals + 1)> pairs {};
    };

    const WindowTable& table() noexcept
    {
        // GrainEngine's constructor fetches both pointers, so the cosines are computed by then and
        // not during process.
        static const WindowTable instance;
        return instance;
    }
}

const float* grainWindow() noexcept { return table().values.data(); }

const float* grainWindowPairs() noexcept { return table().pairs.data(); }
