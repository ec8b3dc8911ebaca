#pragma once

#include "engine/Grain.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define VANTARO_GRAIN_SPAN_SSE2 1
#endif

#include <cmath>

// Renders many ticks of one grain at once, for a stretch of memory that nothing writes to meanwhile.
//
// A grain plays a contiguous run of memory. When that run lies wholly in samples written before the current
// block, and no write of the block reaches it, the grain's ticks for the whole block can be computed one after
// another without interleaving them with the memory writes. planGrainSpan checks that and finds the run's
// first index; renderGrainSpan then reads the run without wrapping (the memory's mirror covers its end) and
// with no division per tick.
struct GrainSpanPlan
{
    bool safe = false;
    juce::int64 base = 0;  // absolute position of the run's first sample, at or below every floor read
    int baseIndex = 0;     // base folded onto the storage
};

// count ticks of g in a block of blockLength samples that starts at the memory's current write position,
// blockStart.
inline GrainSpanPlan planGrainSpan (const Grain& g, int count, juce::int64 blockStart, int blockLength,
                                    const MemoryBuffer& memory) noexcept
{
    const auto travel = (double) (count - 1) * g.rate;
    const auto lowest = g.reverse ? g.position - travel : g.position;
    const auto highest = g.reverse ? g.position : g.position + travel;

    // One sample of margin each side absorbs the rounding of the travel estimate.
    const auto lo = (juce::int64) std::floor (lowest) - 1;
    const auto hi = (juce::int64) std::floor (highest) + 2;
    const auto runLength = hi - lo + 1;

    GrainSpanPlan plan;
    plan.safe = hi < blockStart                                                    // written before the block
             && lo + memory.length >= blockStart + blockLength                     // not overwritten during it
             && runLength <= juce::jmin (MemoryBuffer::mirrorLength, memory.length); // readable without wrapping
    plan.base = lo;

    // A safe run starts less than one memory length behind the head: fold it without a division.
    if (plan.safe)
    {
        const auto k = memory.writeIndex + (int) (lo - blockStart);
        plan.baseIndex = k < 0 ? k + memory.length : k;
    }

    return plan;
}

// Adds count ticks of g into sumL[0..count) and sumR[0..count) and advances g. Positions are computed from the
// span's start (start + k x rate) rather than summed tick by tick, which agrees with the summed positions to
// far below the resolution of the single-precision fraction.
inline void renderGrainSpan (Grain& g, int count, const GrainSpanPlan& plan, const MemoryBuffer& memory,
                             const float* windowPairs, float* sumL, float* sumR) noexcept
{
    const auto* run = memory.mid + plan.baseIndex;
    const auto signedRate = g.reverse ? -g.rate : g.rate;
    const auto start = g.position - (double) plan.base; // exact: both are close in magnitude
    const auto inverseLength = 1.0 / g.length;
    const auto gainLeft = g.gainLeft;
    const auto gainRight = g.gainRight;

    auto tick = [&] (int k)
    {
        const auto q = start + (double) k * signedRate;
        const auto i = (int) q;
        const auto frac = (float) (q - (double) i);
        const auto s = run[i] + (run[i + 1] - run[i]) * frac;

        const auto x = (float) ((g.age + (double) k) * inverseLength) * (float) grainWindowIntervals;
        const auto j = (int) x;
        const auto* pair = windowPairs + 2 * j;
        const auto w = pair[0] + pair[1] * (x - (float) j);

        const auto v = s * w;
        sumL[k] += v * gainLeft;
        sumR[k] += v * gainRight;
    };

    int k = 0;

#if VANTARO_GRAIN_SPAN_SSE2
    const auto startV = _mm_set1_pd (start);
    const auto rateV = _mm_set1_pd (signedRate);
    const auto ageV = _mm_set1_pd (g.age);
    const auto inverseLengthV = _mm_set1_pd (inverseLength);
    const auto intervalsV = _mm_set1_ps ((float) grainWindowIntervals);
    const auto gainLeftV = _mm_set1_ps (gainLeft);
    const auto gainRightV = _mm_set1_ps (gainRight);
    const auto four = _mm_set1_pd (4.0);
    auto kLow = _mm_set_pd (1.0, 0.0);
    auto kHigh = _mm_set_pd (3.0, 2.0);
    const auto unitRate = g.rate == 1.0;
    alignas (16) int index[4];
    alignas (16) int slot[4];

    // Gathers (v[i], v[i + 1]) for four indices and returns them as two vectors.
    auto gatherPairs = [] (const float* base, const int* at, __m128& first, __m128& second)
    {
        auto lowPair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (base + at[0]));
        lowPair = _mm_loadh_pi (lowPair, reinterpret_cast<const __m64*> (base + at[1]));
        auto highPair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (base + at[2]));
        highPair = _mm_loadh_pi (highPair, reinterpret_cast<const __m64*> (base + at[3]));
        first = _mm_shuffle_ps (lowPair, highPair, _MM_SHUFFLE (2, 0, 2, 0));
        second = _mm_shuffle_ps (lowPair, highPair, _MM_SHUFFLE (3, 1, 3, 1));
    };

    for (; k + 4 <= count; k += 4)
    {
        // Memory read positions and their fractions, in double precision as for a single tick.
        const auto qLow = _mm_add_pd (startV, _mm_mul_pd (kLow, rateV));
        const auto qHigh = _mm_add_pd (startV, _mm_mul_pd (kHigh, rateV));
        const auto iLow = _mm_cvttpd_epi32 (qLow);
        const auto iHigh = _mm_cvttpd_epi32 (qHigh);
        const auto fracLow = _mm_cvtpd_ps (_mm_sub_pd (qLow, _mm_cvtepi32_pd (iLow)));
        const auto fracHigh = _mm_cvtpd_ps (_mm_sub_pd (qHigh, _mm_cvtepi32_pd (iHigh)));
        const auto frac = _mm_movelh_ps (fracLow, fracHigh);
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), _mm_unpacklo_epi64 (iLow, iHigh));

        // Window phase: the age over the length, rounded to single precision.
        const auto phaseLow = _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (ageV, kLow), inverseLengthV));
        const auto phaseHigh = _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (ageV, kHigh), inverseLengthV));
        const auto x = _mm_mul_ps (_mm_movelh_ps (phaseLow, phaseHigh), intervalsV);
        const auto j = _mm_cvttps_epi32 (x);
        const auto t = _mm_sub_ps (x, _mm_cvtepi32_ps (j));
        _mm_store_si128 (reinterpret_cast<__m128i*> (slot), _mm_add_epi32 (j, j));

        __m128 now, next, value, slope;

        if (unitRate)
        {
            // At the original pitch the four reads are neighbours: two plain loads instead of a gather.
            // Positions then step by exactly 1, so the indices and fractions are those computed above.
            if (g.reverse)
            {
                const auto* p = run + index[0] - 3;
                now = _mm_shuffle_ps (_mm_loadu_ps (p), _mm_loadu_ps (p), _MM_SHUFFLE (0, 1, 2, 3));
                next = _mm_shuffle_ps (_mm_loadu_ps (p + 1), _mm_loadu_ps (p + 1), _MM_SHUFFLE (0, 1, 2, 3));
            }
            else
            {
                now = _mm_loadu_ps (run + index[0]);
                next = _mm_loadu_ps (run + index[0] + 1);
            }
        }
        else
        {
            gatherPairs (run, index, now, next);
        }

        const auto s = _mm_add_ps (now, _mm_mul_ps (_mm_sub_ps (next, now), frac));

        gatherPairs (windowPairs, slot, value, slope);
        const auto w = _mm_add_ps (value, _mm_mul_ps (slope, t));

        const auto v = _mm_mul_ps (s, w);
        _mm_storeu_ps (sumL + k, _mm_add_ps (_mm_loadu_ps (sumL + k), _mm_mul_ps (v, gainLeftV)));
        _mm_storeu_ps (sumR + k, _mm_add_ps (_mm_loadu_ps (sumR + k), _mm_mul_ps (v, gainRightV)));

        kLow = _mm_add_pd (kLow, four);
        kHigh = _mm_add_pd (kHigh, four);
    }
#endif

    for (; k < count; ++k)
        tick (k);

    g.position += (double) count * signedRate;
    g.age += (double) count;
    g.ticksLeft -= count;
}
