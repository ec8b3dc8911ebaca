#include "editor/modulation/LfoLiveState.h"

#include "modulation/ChaosNoise.h"
#include "modulation/LfoPhaseSource.h"
#include "modulation/LfoShape.h"
#include "modulation/ModulationMaths.h"
#include "params/LfoParameterIds.h"
#include "processor/HostTempo.h"

namespace
{
    constexpr double freshPhaseMs = 250.0;

    float valueOf (const ParameterAccess& state, const juce::String& id, float fallback = 0.0f)
    {
        const auto* value = state.getRawParameterValue (id);
        const auto v = value != nullptr ? value->load() : fallback;
        return std::isfinite (v) ? v : fallback;
    }

    // A parameter's value exactly as the audio thread loads it, not a number included.
    float rawValueOf (const ParameterAccess& state, const juce::String& id)
    {
        const auto* value = state.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    }

    double wrapToCycle (double x)
    {
        auto r = std::fmod (x, 1.0);
        return std::isfinite (r) ? (r < 0.0 ? r + 1.0 : r) : 0.0;
    }
}

float lfoRateHz (const ParameterAccess& state, int n, double bpm)
{
    // As the audio thread reads the same parameters (LfoBank::advance).
    const auto division = ModulationMaths::lfoDivisionIndex (rawValueOf (state, lfoDivId (n)));
    return ModulationMaths::lfoRateHz (rawValueOf (state, lfoSyncId (n)) > 0.5f, rawValueOf (state, lfoRateId (n)),
                                       ModulationMaths::beatsPerCycle (division), bpm);
}

float currentLfoPhase (const ParameterAccess& state, int n)
{
    const auto nowMs = juce::Time::getMillisecondCounterHiRes();

    if (const auto* source = dynamic_cast<const LfoPhaseSource*> (&state.getProcessor()); source != nullptr && n >= 1 && n <= 4)
    {
        if (const auto* records = source->getLfoPhases())
        {
            const auto& record = records[n - 1];
            const auto timeMs = record.timeMs.load (std::memory_order_acquire);
            const auto phase = record.phase.load (std::memory_order_relaxed);

            if (nowMs - timeMs <= freshPhaseMs && phase >= 0.0f && phase < 1.0f)
                return phase;
        }
    }

    const auto x = valueOf (state, lfoPhaseId (n)) / 360.0 + nowMs * 0.001 * lfoRateHz (state, n, lastKnownBpm.load());
    return juce::jlimit (0.0f, std::nextafter (1.0f, 0.0f), (float) wrapToCycle (x));
}

float currentLfoValue (const ModulationContext& context, int n)
{
    const auto state = context.parameters();
    const auto shape = (int) valueOf (state, lfoShapeId (n));
    const auto chaos = valueOf (state, lfoChaosId (n));
    const auto lag = valueOf (state, lfoLagId (n));
    const auto steps = shape == (int) LfoShape::Random ? readState (context, [n] (const auto& tree) { return readRandomSteps (tree, n); })
                                                       : RandomStepTable {};

    const auto v = evaluateLfoShape (shape, currentLfoPhase (state, n), lag, steps);

    if (chaos <= 0.0f)
        return v;

    const auto nowS = juce::Time::getMillisecondCounterHiRes() * 0.001;
    return ModulationMaths::withChaos (v, chaosNoise (nowS * ModulationMaths::chaosPointsPerSecond, lfoChaosSeed (n)), chaos);
}
