#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The feedback shaper's three clip modes. drive raises the pre-gain; the normalisation then brings the
// small-signal gain back to 1, so drive changes the character, not the loudness of quiet feedback.
struct DriveShaper
{
    enum Mode
    {
        limit = 0,
        saturate = 1,
        fold = 2 // any mode other than limit and saturate folds
    };

    float amount = 1.0f;
    float normalisation = 1.0f;
    int mode = saturate;

    void configure (float drive, int clipMode) noexcept
    {
        mode = clipMode;
        const auto d = juce::jlimit (0.0f, 1.0f, drive);
        const auto k = mode == limit ? 6.0f : mode == saturate ? 5.0f : 8.0f;
        amount = 1.0f + k * d;

        normalisation = 1.0f;
        const auto g = (*this) (0.001f) / 0.001f;
        normalisation = g > 0.000001f ? 1.0f / g : 1.0f;
    }

    float operator() (float x) const noexcept
    {
        if (mode == limit)
            return limitShape (x);

        if (mode == saturate)
            return saturateShape (x);

        return foldShape (x);
    }

    // Drive lowers the ceiling (about 1 / amount) while the small-signal gain stays 1.
    float limitShape (float x) const noexcept { return x / (1.0f + amount * std::abs (x)) * normalisation; }

    float saturateShape (float x) const noexcept { return std::tanh (amount * x) * normalisation; }

    float foldShape (float x) const noexcept
    {
        auto y = amount * x;

        // Four reflections reach far enough for the largest drive; anything left over is clipped.
        for (int pass = 0; pass < 4; ++pass)
        {
            if (y >= -1.0f && y <= 1.0f)
                break;

            if (y > 1.0f)
                y = 2.0f - y;

            if (y < -1.0f)
                y = -2.0f - y;
        }

        return juce::jlimit (-1.0f, 1.0f, y) * normalisation;
    }
};
