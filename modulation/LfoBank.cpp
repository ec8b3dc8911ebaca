/*
 * Turns each LFO's raw parameter values into one value and one depth per block, and keeps the
 * counters that carry over between blocks. The constructor resolves the parameter pointers and
 * fills the step copy, so advance() works from atomics and its own state without searching the
 * tree. It evaluates at the block's start and only then moves the cycles on, so restartCycles()
 * has to come before the advance() it should affect.
 */
#include "modulation/LfoBank.h"

#include "modulation/ChaosNoise.h"
#include "modulation/LfoShape.h"
#include "modulation/ModulationMaths.h"

#include <cmath>

namespace
{
    // Columns of parameterValues.
    enum LfoParameter : size_t { shapeValue, rateValue, syncValue, divValue, depthValue, phaseValue, chaosValue, lagValue };

    constexpr double fallbackSampleRate = 44100.0;

    double frac (double x)
    {
        // Floor, not truncation, keeps negative positions in range: -0.25 gives 0.75, where
        // truncation would leave -0.25.
        return x - std::floor (x);
    }

    float load (const std::atomic<float>* value)
    {
        return value->load (std::memory_order_relaxed);
    }
}

LfoBank::LfoBank (const juce::AudioProcessorValueTreeState& state)
{
    for (int n = 1; n <= numLfos; ++n)
    {
        // The order must match LfoParameter: advance() reads these columns by name, so a swapped
        // pair would feed one parameter into another.
        const juce::String ids[] = { lfoShapeId (n), lfoRateId (n),  lfoSyncId (n),  lfoDivId (n),
                                     lfoDepthId (n), lfoPhaseId (n), lfoChaosId (n), lfoLagId (n) };

        for (size_t k = 0; k < std::size (ids); ++k)
        {
            parameterValues[(size_t) n - 1][k] = state.getRawParameterValue (ids[k]);
            jassert (parameterValues[(size_t) n - 1][k] != nullptr);
        }
    }

    reloadRandomSteps (state);
}

void LfoBank::advance (int numSamples, double sampleRate, double bpm, const LfoTransportPosition& position,
                       float (&values)[numLfos], float (&depths)[numLfos]) noexcept
{
    using namespace ModulationMaths;

    const double sr = sampleRate > 0.0 ? sampleRate : fallbackSampleRate;
    // Read once, so all four records of a block carry the same time.
    const double nowMs = juce::Time::getMillisecondCounterHiRes();

    for (size_t i = 0; i < (size_t) numLfos; ++i)
    {
        const auto& parameters = parameterValues[i];
        const bool sync = load (parameters[syncValue]) > 0.5f;
        const double beats = beatsPerCycle (lfoDivisionIndex (load (parameters[divValue])));

        const auto rateHz = lfoRateHz (sync, load (parameters[rateValue]), beats, bpm);
        const int shape = (int) finiteOr (load (parameters[shapeValue]), 0.0f);
        const float phaseDegrees = finiteOr (load (parameters[phaseValue]), 0.0f);
        const float chaos = finiteOr (load (parameters[chaosValue]), 0.0f);
        const float lag = finiteOr (load (parameters[lagValue]), 0.0f);

        // While the host plays, a synced LFO follows the host's beat instead of its own count, so it never drifts.
        if (sync && position.valid)
            cyclePosition[i] = frac (position.ppqPosition / beats);

        RandomStepTable steps;
        for (size_t k = 0; k < steps.size(); ++k)
            steps[k] = randomSteps[i][k].load (std::memory_order_relaxed);

        depths[i] = usableLfoDepth (load (parameters[depthValue]));

        // The offset is added here and never stored in cyclePosition, so it cannot accumulate: 90
        // degrees at cycle 0.875 gives 1.125, wrapped to 0.125.
        const auto phase = (float) frac ((double) phaseDegrees / 360.0 + cyclePosition[i]);
        float value = evaluateLfoShape (shape, phase, lag, steps);

        if (chaos > 0.0f)
            value = withChaos (value, chaosNoise (elapsedSeconds * chaosPointsPerSecond, lfoChaosSeed ((int) i + 1)), chaos);

        values[i] = value;

        phases[i].phase.store (phase, std::memory_order_relaxed);
        // Released after the phase, so a reader that acquires this time sees this block's phase or
        // a later one.
        phases[i].timeMs.store (nowMs, std::memory_order_release);

        // A cycle that is not a number would stay so for good; one that was is restarted.
        const auto next = frac ((double) rateHz * numSamples / sr + cyclePosition[i]);
        // At 2 Hz, 480 samples at 48000 Hz move the cycle on by 0.02.
        cyclePosition[i] = std::isfinite (next) ? next : 0.0;
    }

    // Advanced after the loop, so all four LFOs read the chaos noise at the same time.
    elapsedSeconds += numSamples / sr;
}

void LfoBank::restartCycles() noexcept
{
    // The chaos clock runs on, and a synced LFO with a valid position has its zero overwritten in
    // the next advance().
    cyclePosition.fill (0.0);
}

void LfoBank::reloadRandomSteps (const juce::AudioProcessorValueTreeState& state)
{
    for (int n = 1; n <= numLfos; ++n)
    {
        const auto steps = readRandomSteps (state, n);

        for (size_t k = 0; k < steps.size(); ++k)
            randomSteps[(size_t) n - 1][k].store (steps[k], std::memory_order_relaxed);
    }
}
