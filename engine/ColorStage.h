#pragma once

#include "engine/DampFilter.h"
#include "engine/DcBlocker.h"
#include "engine/DriveShaper.h"
#include "engine/ShaperOversampler.h"

#include <algorithm>
#include <array>
#include <limits>

// Colours the grain sum before it is fed back into the memory: the damp filter, the drive shaper at four times
// the sample rate and a DC blocker, with the feedback faded by dampGain as |damp| approaches 1.
class ColorStage
{
public:
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setDcPole (float pole) noexcept { dcCoefficient = pole; }

    // Forgets every filter memory; the next update recomputes the coefficients whatever it is given.
    void reset() noexcept
    {
        channelState = {};
        oversampler.reset();
        lastDamp = std::numeric_limits<float>::quiet_NaN();
        lastDrive = std::numeric_limits<float>::quiet_NaN();
    }

    // Only what changed is recomputed: during a ramp that is every sample, otherwise never.
    void update (float damp, float drive, int clipMode) noexcept
    {
        if (! (damp == lastDamp))
        {
            lastDamp = damp;
            highpass = damp > 0.0f;
            filterCoefficient = DampFilter::coefficient (DampFilter::cutoffHz (damp), sampleRate);
            dampGain = DampFilter::gain (damp);
        }

        if (! (drive == lastDrive) || clipMode != shaper.mode)
        {
            lastDrive = drive;
            shaper.configure (drive, clipMode);
        }
    }

    float process (int channel, float x) noexcept
    {
        auto& state = channelState[(size_t) channel];
        const auto filtered = state.filter.process (x, filterCoefficient, highpass);

        float shaped;

        if (shaper.mode == DriveShaper::limit)
            shaped = oversampler.process (channel, filtered, [this] (float v) { return shaper.limitShape (v); });
        else if (shaper.mode == DriveShaper::saturate)
            shaped = oversampler.process (channel, filtered, [this] (float v) { return shaper.saturateShape (v); });
        else
            shaped = oversampler.process (channel, filtered, [this] (float v) { return shaper.foldShape (v); });

        return state.dcBlocker.process (shaped, dcCoefficient) * dampGain;
    }

    // Both channels of one sample at once; the same result as process (0, left) and process (1, right).
    void processStereo (float& left, float& right) noexcept
    {
#if VANTARO_SHAPER_SSE2
        left = channelState[0].filter.process (left, filterCoefficient, highpass);
        right = channelState[1].filter.process (right, filterCoefficient, highpass);

        if (shaper.mode == DriveShaper::limit)
            oversampler.processStereo (left, right, [this] (__m128 v) { return shaper.limitShape4 (v); });
        else if (shaper.mode == DriveShaper::saturate)
            oversampler.processStereo (left, right, [this] (__m128 v) { return shaper.saturateShape4 (v); });
        else
            oversampler.processStereo (left, right, [this] (__m128 v) { return shaper.foldShape4 (v); });

        left = channelState[0].dcBlocker.process (left, dcCoefficient) * dampGain;
        right = channelState[1].dcBlocker.process (right, dcCoefficient) * dampGain;
#else
        left = process (0, left);
        right = process (1, right);
#endif
    }

    // A run of at most ShaperOversampler::maxRun samples with one clip mode throughout and damp and drive per
    // sample, in place: the same results as update and process sample by sample, with the oversampler run
    // stage by stage over the whole run.
    void processRun (float* left, float* right, int count, const float* dampValues, const float* driveValues,
                     int clipMode, bool stereo) noexcept
    {
#if VANTARO_SHAPER_SSE2
        float gains[ShaperOversampler::maxRun];

        // The shaper's setting for each value at twice the rate (two per sample), as update leaves it for
        // that value's sample, plus a register's worth of padding that the oversampler shapes and discards.
        constexpr int pairSlots = 2 * ShaperOversampler::maxRun + 4;
        alignas (16) float amounts[pairSlots];
        alignas (16) float normalisations[pairSlots];

        // Filter and DC-blocker states live in locals through each loop, so the compiler keeps them in
        // registers instead of storing them through every sample (the run could alias them otherwise).
        auto filterLeft = channelState[0].filter;
        auto filterRight = channelState[1].filter;

        for (int i = 0; i < count; ++i)
        {
            update (dampValues[i], driveValues[i], clipMode);
            left[i] = filterLeft.process (left[i], filterCoefficient, highpass);

            if (stereo)
                right[i] = filterRight.process (right[i], filterCoefficient, highpass);

            gains[i] = dampGain;
            amounts[2 * i] = amounts[2 * i + 1] = shaper.amount;
            normalisations[2 * i] = normalisations[2 * i + 1] = shaper.normalisation;
        }

        std::fill (amounts + 2 * count, amounts + 2 * count + 4, 1.0f);
        std::fill (normalisations + 2 * count, normalisations + 2 * count + 4, 1.0f);

        channelState[0].filter = filterLeft;

        if (stereo)
            channelState[1].filter = filterRight;

        auto lanes = [&amounts, &normalisations] (auto shape4)
        {
            return [&amounts, &normalisations, shape4] (__m128 v, int pair)
            {
                return shape4 (v, _mm_load_ps (amounts + pair), _mm_load_ps (normalisations + pair));
            };
        };

        for (int channel = 0; channel < (stereo ? 2 : 1); ++channel)
        {
            auto* samples = channel == 0 ? left : right;

            if (shaper.mode == DriveShaper::limit)
                oversampler.processRun (channel, samples, count, lanes ([] (__m128 v, __m128 a, __m128 n) { return DriveShaper::limitShape4 (v, a, n); }));
            else if (shaper.mode == DriveShaper::saturate)
                oversampler.processRun (channel, samples, count, lanes ([] (__m128 v, __m128 a, __m128 n) { return DriveShaper::saturateShape4 (v, a, n); }));
            else
                oversampler.processRun (channel, samples, count, lanes ([] (__m128 v, __m128 a, __m128 n) { return DriveShaper::foldShape4 (v, a, n); }));
        }

        auto dcLeft = channelState[0].dcBlocker;
        auto dcRight = channelState[1].dcBlocker;
        const auto pole = dcCoefficient;

        if (stereo)
        {
            // Two independent recursions in one loop overlap their latencies.
            for (int i = 0; i < count; ++i)
            {
                left[i] = dcLeft.process (left[i], pole) * gains[i];
                right[i] = dcRight.process (right[i], pole) * gains[i];
            }

            channelState[1].dcBlocker = dcRight;
        }
        else
        {
            for (int i = 0; i < count; ++i)
                left[i] = dcLeft.process (left[i], pole) * gains[i];
        }

        channelState[0].dcBlocker = dcLeft;
#else
        for (int i = 0; i < count; ++i)
        {
            update (dampValues[i], driveValues[i], clipMode);
            left[i] = process (0, left[i]);

            if (stereo)
                right[i] = process (1, right[i]);
        }
#endif
    }

    float getDampGain() const noexcept { return dampGain; }
    float getFilterCoefficient() const noexcept { return filterCoefficient; }
    bool isHighpass() const noexcept { return highpass; }
    const DriveShaper& getShaper() const noexcept { return shaper; }

private:
    struct ChannelState
    {
        OnePoleDamp filter;
        DcBlocker dcBlocker;
    };

    std::array<ChannelState, 2> channelState {};
    ShaperOversampler oversampler;
    double sampleRate = 44100.0;
    float lastDamp = std::numeric_limits<float>::quiet_NaN();
    float lastDrive = std::numeric_limits<float>::quiet_NaN();
    bool highpass = false;
    float filterCoefficient = 0.0f;
    float dcCoefficient = 0.9971f;
    float dampGain = 1.0f;
    DriveShaper shaper;
};
