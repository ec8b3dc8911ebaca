#include "modulation/ChaosNoise.h"
#include "modulation/LfoShape.h"
#include "params/LfoDivisions.h"
#include "processor/VantaroAudioProcessor.h"

#include <cmath>

// The four LFOs, evaluated once per block at the block's first sample.

namespace
{
    // Columns of lfoParameterValues.
    enum LfoParameter : size_t { shapeValue, rateValue, syncValue, divValue, depthValue, phaseValue, chaosValue, lagValue };

    constexpr double fallbackSampleRate = 44100.0;

    // Lattice points of the chaos noise per second of processed audio, whatever the LFO's rate.
    constexpr double chaosPointsPerSecond = 11.0;


    double frac (double x)
    {
        return x - std::floor (x);
    }

    // Faster than any tempo-synced division at the highest tempo a host is believed (BlockProcessing), so it
    // bounds only rates that are garbage; the float rate would otherwise overflow to infinity.
    constexpr float maxRateHz = 1.0e5f;
    constexpr float fallbackRateHz = 1.0f; // the Rate parameters' default

    // A rate that is no number runs at the default; anything else is kept within 0..maxRateHz.
    float usableRate (float rateHz)
    {
        return std::isnan (rateHz) ? fallbackRateHz : juce::jlimit (0.0f, maxRateHz, rateHz);
    }

    float finiteOr (float value, float fallback)
    {
        return std::isfinite (value) ? value : fallback;
    }

    float load (const std::atomic<float>* value)
    {
        return value->load (std::memory_order_relaxed);
    }
}

void VantaroAudioProcessor::advanceLfos (int numSamples, double sampleRate, double bpm,
                                         const LfoTransportPosition& position, float (&lfoValues)[numLfos],
                                         float (&lfoDepths)[numLfos])
{
    const double sr = sampleRate > 0.0 ? sampleRate : fallbackSampleRate;
    const double nowMs = juce::Time::getMillisecondCounterHiRes();

    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        const auto& parameters = lfoParameterValues[i];
        const bool sync = load (parameters[syncValue]) > 0.5f;
        const int division = juce::jlimit (0, (int) lfoDivisions.size() - 1, (int) finiteOr (load (parameters[divValue]), 0.0f));
        const double beatsPerCycle = std::max ((double) lfoDivisions[(size_t) division].beats, 1.0e-6);

        const auto rateHz = usableRate (sync ? (float) ((bpm / 60.0) / beatsPerCycle) : load (parameters[rateValue]));
        const int shape = (int) finiteOr (load (parameters[shapeValue]), 0.0f);
        const float phaseDegrees = finiteOr (load (parameters[phaseValue]), 0.0f);
        const float chaos = finiteOr (load (parameters[chaosValue]), 0.0f);
        const float lag = finiteOr (load (parameters[lagValue]), 0.0f);

        // While the host plays, a synced LFO follows the host's beat instead of its own count, so it never drifts.
        if (sync && position.valid)
            lfoCyclePosition[i] = frac (position.ppqPosition / beatsPerCycle);

        RandomStepTable steps;
        for (size_t k = 0; k < steps.size(); ++k)
            steps[k] = randomSteps[i][k].load (std::memory_order_relaxed);

        lfoDepths[i] = finiteOr (load (parameters[depthValue]), 0.0f);

        const auto phase = (float) frac ((double) phaseDegrees / 360.0 + lfoCyclePosition[i]);
        float value = evaluateLfoShape (shape, phase, lag, steps);

        if (chaos > 0.0f)
        {
            const float noise = chaosNoise (lfoElapsedSeconds * chaosPointsPerSecond, lfoChaosSeed ((int) i + 1));
            value = juce::jlimit (-1.0f, 1.0f, noise * chaos + value);
        }

        lfoValues[i] = value;

        lfoPhases[i].phase.store (phase, std::memory_order_relaxed);
        lfoPhases[i].timeMs.store (nowMs, std::memory_order_release);

        // A cycle that is not a number would stay so for good; one that was is restarted.
        const auto next = frac ((double) rateHz * numSamples / sr + lfoCyclePosition[i]);
        lfoCyclePosition[i] = std::isfinite (next) ? next : 0.0;
    }

    lfoElapsedSeconds += numSamples / sr;
}
