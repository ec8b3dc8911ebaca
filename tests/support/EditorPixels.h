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

    // An FX page with no text or no controls drawn stays far below this; a drawn one is well above it.
    inline constexpr double minimumForegroundFraction = 0.01;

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

    // rgbAt (x, y) gives a pixel as 0xRRGGBB. Only pixels at full cream count as foreground: anti-aliased edges
    // are left out, so that a blurred or half-transparent picture does not pass.
    template <typename RgbAt>
    Counts count (int width, int height, RgbAt&& rgbAt)
    {
        long backgroundPixels = 0, foregroundPixels = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto rgb = (uint32_t) rgbAt (x, y) & 0xFFFFFF;
                backgroundPixels += isNear (rgb, background, 2) ? 1 : 0;
                foregroundPixels += isNear (rgb, foreground, 12) ? 1 : 0;
            }

        const auto total = (double) width * (double) height;
        return total > 0.0 ? Counts { (double) backgroundPixels / total, (double) foregroundPixels / total } : Counts {};
    }
}
