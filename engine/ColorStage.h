#pragma once

#include "engine/DampFilter.h"
#include "engine/DcBlocker.h"
#include "engine/DriveShaper.h"
#include "engine/ShaperOversampler.h"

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
            shaped = state.oversampler.process (filtered, [this] (float v) { return shaper.limitShape (v); });
        else if (shaper.mode == DriveShaper::saturate)
            shaped = state.oversampler.process (filtered, [this] (float v) { return shaper.saturateShape (v); });
        else
            shaped = state.oversampler.process (filtered, [this] (float v) { return shaper.foldShape (v); });

        return state.dcBlocker.process (shaped, dcCoefficient) * dampGain;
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
        ShaperOversampler oversampler;
    };

    std::array<ChannelState, 2> channelState {};
    double sampleRate = 44100.0;
    float lastDamp = std::numeric_limits<float>::quiet_NaN();
    float lastDrive = std::numeric_limits<float>::quiet_NaN();
    bool highpass = false;
    float filterCoefficient = 0.0f;
    float dcCoefficient = 0.9971f;
    float dampGain = 1.0f;
    DriveShaper shaper;
};
