#pragma once

#include <cmath>

// The feedback tone control. damp at or below 0 darkens with a lowpass, above 0 thins with a highpass; the
// corner moves exponentially from its start to a knee at |damp| 0.85, and on to its end at |damp| 1, where
// dampGain has faded the feedback out.
namespace DampFilter
{
    // 1 - 0.85 in single precision.
    inline constexpr float kneeSpan = 0.14999998f;
    inline constexpr float kneeAmount = 0.85f;

    inline float cutoffHz (float damp) noexcept
    {
        const auto highpass = damp > 0.0f;
        const auto f0 = highpass ? 20.0f : 18000.0f;
        const auto fMid = highpass ? 4000.0f : 150.0f;
        const auto fEnd = highpass ? 16000.0f : 10.0f;

        const auto a = std::abs (damp);
        const auto ratio = fMid / f0;

        if (a <= kneeAmount)
            return std::pow (ratio, a) * f0;

        // Only past the knee: below it, a moving damp would pay for this power every sample for nothing.
        const auto knee = std::pow (ratio, kneeAmount) * f0;
        return knee * std::pow (fEnd / knee, (a - kneeAmount) / kneeSpan);
    }

    inline float gain (float damp) noexcept
    {
        const auto a = std::abs (damp);
        return a <= kneeAmount ? 1.0f : 1.0f - (a - kneeAmount) / kneeSpan;
    }

    inline float coefficient (float cutoff, double sampleRate) noexcept
    {
        return 1.0f - std::exp (-6.2831855f * cutoff / (float) sampleRate);
    }
}

// One-pole filter with separate lowpass and highpass states: crossing damp 0 switches to the other state,
// which resumes where it was left.
struct OnePoleDamp
{
    float lowpassState = 0.0f;
    float highpassState = 0.0f;

    float process (float x, float coefficient, bool highpass) noexcept
    {
        if (highpass)
        {
            highpassState += (x - highpassState) * coefficient;
            return x - highpassState;
        }

        lowpassState += (x - lowpassState) * coefficient;
        return lowpassState;
    }
};
