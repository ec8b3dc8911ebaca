#pragma once

#include <juce_core/juce_core.h>

#include <complex>
#include <vector>

// An in-place radix-2 FFT of a power-of-two number of values: what the gallery's pictures and the bank's
// quality checks measure spectra with.
inline void fftInPlace (std::vector<std::complex<double>>& x)
{
    const auto n = (int) x.size();

    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[(size_t) i], x[(size_t) j]);
    }

    for (int len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -juce::MathConstants<double>::twoPi / len);
        for (int i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0);
            for (int k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto a = x[(size_t) (i + k)], b = x[(size_t) (i + k + len / 2)] * wk;
                x[(size_t) (i + k)] = a + b;
                x[(size_t) (i + k + len / 2)] = a - b;
            }
        }
    }
}
