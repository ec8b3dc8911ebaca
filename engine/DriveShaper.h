#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define VANTARO_DRIVE_SHAPER_SSE2 1
#endif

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

#if VANTARO_DRIVE_SHAPER_SSE2
    // The same shapes on four values at once, lane by lane with the same operations.
    __m128 limitShape4 (__m128 x) const noexcept { return limitShape4 (x, _mm_set1_ps (amount), _mm_set1_ps (normalisation)); }
    __m128 saturateShape4 (__m128 x) const noexcept { return saturateShape4 (x, _mm_set1_ps (amount), _mm_set1_ps (normalisation)); }
    __m128 foldShape4 (__m128 x) const noexcept { return foldShape4 (x, _mm_set1_ps (amount), _mm_set1_ps (normalisation)); }

    // As above with each lane's own drive (amount and normalisation as configure leaves them), for a run over
    // which drive moves: lane for lane the arithmetic of a shaper configured for that lane's sample.
    static __m128 limitShape4 (__m128 x, __m128 laneAmount, __m128 laneNormalisation) noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        const auto denominator = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (laneAmount, magnitude));
        return _mm_mul_ps (_mm_div_ps (x, denominator), laneNormalisation);
    }

    static __m128 saturateShape4 (__m128 x, __m128 laneAmount, __m128 laneNormalisation) noexcept
    {
        alignas (16) float v[4], a[4], n[4];
        _mm_store_ps (v, x);
        _mm_store_ps (a, laneAmount);
        _mm_store_ps (n, laneNormalisation);

        for (int lane = 0; lane < 4; ++lane)
            v[lane] = std::tanh (a[lane] * v[lane]) * n[lane];

        return _mm_load_ps (v);
    }

    static __m128 foldShape4 (__m128 x, __m128 laneAmount, __m128 laneNormalisation) noexcept
    {
        const auto one = _mm_set1_ps (1.0f);
        const auto minusOne = _mm_set1_ps (-1.0f);
        auto y = _mm_mul_ps (laneAmount, x);

        auto select = [] (__m128 mask, __m128 a, __m128 b) { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

        // A lane already within -1..1 is left alone by further passes, as if it had stopped.
        for (int pass = 0; pass < 4; ++pass)
        {
            y = select (_mm_cmpgt_ps (y, one), _mm_sub_ps (_mm_set1_ps (2.0f), y), y);
            y = select (_mm_cmplt_ps (y, minusOne), _mm_sub_ps (_mm_set1_ps (-2.0f), y), y);
        }

        y = select (_mm_cmplt_ps (y, minusOne), minusOne, select (_mm_cmplt_ps (one, y), one, y));
        return _mm_mul_ps (y, laneNormalisation);
    }
#endif
};
