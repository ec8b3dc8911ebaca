#pragma once

#include "engine/HalfbandKernel.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define VANTARO_SHAPER_SSE2 1
#endif

// Runs a memoryless shaper at four times the sample rate, for two channels: two halfband interpolators up, the
// shaper on the four phases, two halfband decimators down.
//
// The channels' histories are stored side by side, (left, right) per entry, so a stereo sample runs both
// channels in the two lanes of one register with exactly the single-channel arithmetic. Each history is
// stored twice in a row, so its 16 newest values are always contiguous and a push costs two stores instead of
// a shift. A channel can also run alone (mono operation); the other keeps its state untouched, and the next
// stereo sample first brings the two channels' ring positions back into line.
class ShaperOversampler
{
public:
    void reset() noexcept { *this = {}; }

    // One sample of one channel.
    template <typename Shape>
    float process (int channel, float x, const Shape& shape) noexcept
    {
        const auto [e1, o1] = interpolate (up1, channel, x);
        const auto [E1, O1] = interpolate (up2, channel, e1);
        const auto [E2, O2] = interpolate (up2, channel, o1);

        const auto m1 = decimate (down1, channel, shape (E1), shape (O1));
        const auto m2 = decimate (down1, channel, shape (E2), shape (O2));
        return decimate (down2, channel, m1, m2);
    }

#if VANTARO_SHAPER_SSE2
    // One sample of both channels. shape4 maps four values at once, lane by lane.
    template <typename Shape4>
    void processStereo (float& left, float& right, const Shape4& shape4) noexcept
    {
        alignChannels();

        const auto x = _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
        __m128 e1, o1, E1, O1, E2, O2;
        interpolateStereo (up1, x, e1, o1);
        interpolateStereo (up2, e1, E1, O1);
        interpolateStereo (up2, o1, E2, O2);

        // (E1, O1) and (E2, O2) of both channels, shaped four at a time.
        const auto first = shape4 (_mm_movelh_ps (E1, O1));
        const auto second = shape4 (_mm_movelh_ps (E2, O2));

        const auto m1 = decimateStereo (down1, first, _mm_movehl_ps (first, first));
        const auto m2 = decimateStereo (down1, second, _mm_movehl_ps (second, second));
        const auto y = decimateStereo (down2, m1, m2);

        left = _mm_cvtss_f32 (y);
        right = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // A run of samples of one channel at once, in place. The oversampler is a chain of FIR filters, so every
    // stage can run over the whole run before the next: each kernel then computes four consecutive outputs in
    // the four lanes of a register, with the single-sample arithmetic. shape4 (v, pair) shapes the four values
    // of pairs pair .. pair + 3 at twice the rate, pair a multiple of 4: pair p comes from input sample p / 2,
    // so a shaper whose setting moves through the run can give each lane its own sample's setting. Lanes past
    // the run's end hold zeros whose results are never read.
    template <typename Shape4>
    void processRun (int channel, float* samples, int count, const Shape4& shape4) noexcept
    {
        jassert (count <= maxRun);
        alignas (16) float x[taps + maxRun], u[taps + 2 * maxRun], odd[2 * maxRun + 4];
        alignas (16) float a[taps + 2 * maxRun + 4], b[delayLength + 2 * maxRun + 4], m[2 * maxRun];
        alignas (16) float a2[taps + maxRun], b2[delayLength + maxRun];
        const auto pairs = 2 * count;

        // Up to twice the rate: even outputs are the input delayed by 8, odd ones the kernel.
        unpackHistory (up1, channel, x);
        std::copy (samples, samples + count, x + taps);
        kernelRun (x, odd, count);

        unpackHistory (up2, channel, u);
        for (int i = 0; i < count; ++i)
        {
            u[taps + 2 * i] = x[taps + i - 8];
            u[taps + 2 * i + 1] = 2.0f * odd[i];
        }

        packHistory (up1, channel, x + taps + count - 1);

        // Up to four times the rate, and the shaper on every phase: even phases feed the first decimator's
        // kernel, odd phases its delay.
        kernelRun (u, odd, pairs);
        unpackHistory (down1.history, channel, a);
        unpackDelay (down1.delay, channel, b);

        for (int i = 0; i < pairs; ++i)
        {
            a[taps + i] = u[taps + i - 8];
            b[delayLength + i] = 2.0f * odd[i];
        }

        packHistory (up2, channel, u + taps + pairs - 1);

        std::fill (a + taps + pairs, a + taps + pairs + 4, 0.0f); // the shaper reads whole registers
        std::fill (b + delayLength + pairs, b + delayLength + pairs + 4, 0.0f);

        for (int i = 0; i < pairs; i += 4)
        {
            _mm_storeu_ps (a + taps + i, shape4 (_mm_loadu_ps (a + taps + i), i));
            _mm_storeu_ps (b + delayLength + i, shape4 (_mm_loadu_ps (b + delayLength + i), i));
        }

        // Back down: the first decimator's outputs alternate between the second one's kernel and delay.
        kernelRun (a, m, pairs);
        unpackHistory (down2.history, channel, a2);
        unpackDelay (down2.delay, channel, b2);

        for (int i = 0; i < count; ++i)
        {
            a2[taps + i] = m[2 * i] + 0.5f * b[2 * i];
            b2[delayLength + i] = m[2 * i + 1] + 0.5f * b[2 * i + 1];
        }

        packHistory (down1.history, channel, a + taps + pairs - 1);
        packDelay (down1.delay, channel, b + pairs);

        kernelRun (a2, samples, count);

        for (int i = 0; i < count; ++i)
            samples[i] = samples[i] + 0.5f * b2[i];

        packHistory (down2.history, channel, a2 + taps + count - 1);
        packDelay (down2.delay, channel, b2 + count);
    }
#endif

    static constexpr int maxRun = 64;

private:
    static constexpr int taps = 15;        // history a kernel needs before the first new value
    static constexpr int delayLength = 8;  // a decimator's delay, in values before the first new one

    struct History
    {
        alignas (16) float values[32][2] {};
        int newest[2] {};

        void push (int channel, float v) noexcept
        {
            auto& n = newest[channel];
            n = (n + 15) & 15;
            values[n][channel] = v;
            values[n + 16][channel] = v;
        }

        // h[0] is the newest value of the channel.
        float kernel (int channel) const noexcept
        {
            float h[16];

            for (int i = 0; i < 16; ++i)
                h[i] = values[newest[channel] + i][channel];

            return HalfbandKernel::apply (h);
        }

        float at (int channel, int age) const noexcept { return values[newest[channel] + age][channel]; }

        // Rotates the right channel's ring so that its newest value sits where the left channel's does.
        void align() noexcept
        {
            if (newest[0] == newest[1])
                return;

            float h[16];

            for (int i = 0; i < 16; ++i)
                h[i] = values[newest[1] + i][1];

            for (int i = 0; i < 16; ++i)
                values[newest[0] + i][1] = values[(newest[0] + i + 16) & 31][1] = h[i];

            newest[1] = newest[0];
        }
    };

    // Nine values per channel; after a push the oldest one is the value pushed eight pushes earlier.
    struct Delay
    {
        alignas (16) float values[9][2] {};
        int next[2] {};

        float push (int channel, float v) noexcept
        {
            auto& n = next[channel];
            values[n][channel] = v;
            n = n == 8 ? 0 : n + 1;
            return values[n][channel];
        }

        void align() noexcept
        {
            if (next[0] == next[1])
                return;

            float d[9];

            for (int i = 0; i < 9; ++i)
                d[i] = values[(next[1] + i) % 9][1];

            for (int i = 0; i < 9; ++i)
                values[(next[0] + i) % 9][1] = d[i];

            next[1] = next[0];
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

    static Pair interpolate (History& h, int channel, float v) noexcept
    {
        h.push (channel, v);
        return { h.at (channel, 8), 2.0f * h.kernel (channel) };
    }

    static float decimate (Decimator& d, int channel, float a, float b) noexcept
    {
        d.history.push (channel, a);
        const auto delayed = d.delay.push (channel, b);
        return d.history.kernel (channel) + 0.5f * delayed;
    }

    void alignChannels() noexcept
    {
        for (auto* h : { &up1, &up2, &down1.history, &down2.history })
            h->align();

        down1.delay.align();
        down2.delay.align();
    }

#if VANTARO_SHAPER_SSE2
    static __m128 loadPair (const float* p) noexcept
    {
        return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)));
    }

    static void storePair (float* p, __m128 v) noexcept { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }

    static void pushStereo (History& h, __m128 v) noexcept
    {
        const auto n = (h.newest[0] + 15) & 15;
        storePair (h.values[n], v);
        storePair (h.values[n + 16], v);
        h.newest[0] = h.newest[1] = n;
    }

    // The alternating-sign sum of the eight symmetric tap pairs, in HalfbandKernel::apply's order of operations
    // (the order matters for bit-exact agreement with the scalar path). term (i, c) is c * (h[i] + h[15 - i]).
    template <typename Term>
    static __m128 sumKernelTerms (Term term) noexcept
    {
        auto acc = _mm_setzero_ps();
        acc = _mm_sub_ps (acc, term (0, HalfbandKernel::c0));
        acc = _mm_add_ps (acc, term (1, HalfbandKernel::c1));
        acc = _mm_sub_ps (acc, term (2, HalfbandKernel::c2));
        acc = _mm_add_ps (acc, term (3, HalfbandKernel::c3));
        acc = _mm_sub_ps (acc, term (4, HalfbandKernel::c4));
        acc = _mm_add_ps (acc, term (5, HalfbandKernel::c5));
        acc = _mm_sub_ps (acc, term (6, HalfbandKernel::c6));
        acc = _mm_add_ps (acc, term (7, HalfbandKernel::c7));
        return acc;
    }

    // The kernel of HalfbandKernel::apply, both channels in lanes 0 and 1, in the same order of operations.
    static __m128 kernelStereo (const History& history) noexcept
    {
        const auto* h = history.values + history.newest[0];
        auto term = [h] (int i, float c) { return _mm_mul_ps (_mm_set1_ps (c), _mm_add_ps (loadPair (h[i]), loadPair (h[15 - i]))); };

        return sumKernelTerms (term);
    }

    static void interpolateStereo (History& h, __m128 v, __m128& even, __m128& odd) noexcept
    {
        pushStereo (h, v);
        even = loadPair (h.values[h.newest[0] + 8]);
        odd = _mm_mul_ps (_mm_set1_ps (2.0f), kernelStereo (h));
    }

    static __m128 decimateStereo (Decimator& d, __m128 a, __m128 b) noexcept
    {
        pushStereo (d.history, a);

        auto& n = d.delay.next[0];
        storePair (d.delay.values[n], b);
        n = n == 8 ? 0 : n + 1;
        d.delay.next[1] = n;
        const auto delayed = loadPair (d.delay.values[n]);

        return _mm_add_ps (kernelStereo (d.history), _mm_mul_ps (_mm_set1_ps (0.5f), delayed));
    }
#endif

#if VANTARO_SHAPER_SSE2
    // A linear run s[0 .. taps + count): the history oldest first, then the new values. out[i] is the kernel
    // over s[taps + i] (newest) back to s[i].
    static void kernelRun (const float* s, float* out, int count) noexcept
    {
        int i = 0;

        for (; i + 4 <= count; i += 4)
        {
            const auto* h0 = s + taps + i; // h[j] of the four outputs is h0 - j
            auto term = [h0] (int j, float c)
            {
                return _mm_mul_ps (_mm_set1_ps (c), _mm_add_ps (_mm_loadu_ps (h0 - j), _mm_loadu_ps (h0 - (15 - j))));
            };

            _mm_storeu_ps (out + i, sumKernelTerms (term));
        }

        for (; i < count; ++i)
        {
            float h[16];

            for (int j = 0; j < 16; ++j)
                h[j] = s[taps + i - j];

            out[i] = HalfbandKernel::apply (h);
        }
    }

#endif

    // The channel's ring as a linear run (oldest first, 15 values), and back from the last 16 values of a run.
    static void unpackHistory (const History& h, int channel, float* run) noexcept
    {
        for (int j = 0; j < taps; ++j)
            run[taps - 1 - j] = h.at (channel, j);
    }

    static void packHistory (History& h, int channel, const float* newest) noexcept
    {
        // The ring restarts at slot 0.
        for (int j = 0; j < 16; ++j)
            h.values[j][channel] = h.values[j + 16][channel] = newest[-j];

        h.newest[channel] = 0;
    }

    static void unpackDelay (const Delay& d, int channel, float* run) noexcept
    {
        // After a push the slot at next holds the value pushed nine pushes ago; the eight before it follow.
        for (int j = 1; j <= delayLength; ++j)
            run[delayLength - j] = d.values[(d.next[channel] + 9 - j) % 9][channel];
    }

    static void packDelay (Delay& d, int channel, const float* runEnd) noexcept
    {
        for (int j = 1; j <= 9; ++j)
            d.values[9 - j][channel] = runEnd[delayLength - j];

        d.next[channel] = 0;
    }

    History up1, up2;
    Decimator down1, down2;
};
