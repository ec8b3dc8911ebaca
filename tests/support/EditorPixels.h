#pragma once

#include <cstdint>
#include <cstdlib>

// What a picture of the editor must show, counted the same way for the bundle's snapshots and for the window the
// Windows module paints under wine: mostly the background, and enough of the foreground cream for the text and
// controls to be there. No framework types, so the Windows test program can use it too.
namespace EditorPixels
{
    inline constexpr uint32_t background = 0x111111;   // the palette's two colours, as 0xRRGGBB
    inline constexpr uint32_t foreground = 0xF2F0E6;

    // The FX page drawn has over 1 % of its pixels in the foreground (at 100 % and at 200 %); with its text and
    // controls missing it has none.
    inline constexpr double minimumForegroundFraction = 0.005;

    inline bool isNear (uint32_t rgb, uint32_t target, int tolerance)
    {
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs ((int) ((rgb >> shift) & 0xFF) - (int) ((target >> shift) & 0xFF)) > tolerance)
                return false;

        return true;
    }

    struct Counts
    {
        double backgroundFraction = 0.0, foregroundFraction = 0.0;
    };

    // Whether a pixel is the foreground drawn over the background at 40 % opacity or more (text and controls are
    // drawn at 50 % to 100 %, their anti-aliased edges lower): some mix of the two colours, and no other colour.
    inline bool isForeground (uint32_t rgb)
    {
        const auto channel = [] (uint32_t c, int shift) { return (int) ((c >> shift) & 0xFF); };
        const auto opacity = (double) (channel (rgb, 16) - channel (background, 16))
                             / (double) (channel (foreground, 16) - channel (background, 16));

        if (opacity < 0.4 || opacity > 1.05)
            return false;

        for (int shift = 0; shift <= 8; shift += 8)
        {
            const auto mixed = channel (background, shift) + opacity * (channel (foreground, shift) - channel (background, shift));

            if (std::abs ((double) channel (rgb, shift) - mixed) > 10.0)
                return false;
        }

        return true;
    }

    // rgbAt (x, y) gives a pixel as 0xRRGGBB.
    template <typename RgbAt>
    Counts count (int width, int height, RgbAt&& rgbAt)
    {
        long backgroundPixels = 0, foregroundPixels = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto rgb = (uint32_t) rgbAt (x, y) & 0xFFFFFF;
                backgroundPixels += isNear (rgb, background, 2) ? 1 : 0;
                foregroundPixels += isForeground (rgb) ? 1 : 0;
            }

        const auto total = (double) width * (double) height;
        return total > 0.0 ? Counts { (double) backgroundPixels / total, (double) foregroundPixels / total } : Counts {};
    }
}
