#include "editor/modulation/LfoLiveState.h"

#include "processor/HostTempo.h"
#include "modulation/ChaosNoise.h"
#include "modulation/LfoShape.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "modulation/LfoPhaseSource.h"

namespace
{
    constexpr double freshPhaseMs = 250.0;

    float valueOf (const juce::AudioProcessorValueTreeState& state, const juce::String& id, float fallback = 0.0f)
    {
        const auto* value = state.getRawParameterValue (id);
        const auto v = value != nullptr ? value->load() : fallback;
        return std::isfinite (v) ? v : fallback;
    }

    double wrapToCycle (double x)
    {
        auto r = std::fmod (x, 1.0);
        return std::isfinite (r) ? (r < 0.0 ? r + 1.0 : r) : 0.0;
    }
}

float lfoRateHz (const juce::AudioProcessorValueTreeState& state, int n, double bpm)
{
    if (valueOf (state, lfoSyncId (n)) > 0.5f)
    {
        const auto d = juce::jlimit (0, (int) lfoDivisions.size() - 1, (int) valueOf (state, lfoDivId (n)));
        const auto rate = (bpm / 60.0) / juce::jmax ((double) lfoDivisions[(size_t) d].beats, 1.0e-6);
        return std::isfinite (rate) ? (float) rate : 0.0f;
    }

    return valueOf (state, lfoRateId (n), 1.0f);
}

float currentLfoPhase (const juce::AudioProcessorValueTreeState& state, int n)
{
    const auto nowMs = juce::Time::getMillisecondCounterHiRes();

    if (const auto* source = dynamic_cast<const LfoPhaseSource*> (&state.processor); source != nullptr && n >= 1 && n <= 4)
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
    const auto& state = context.tree;
    const auto shape = (int) valueOf (state, lfoShapeId (n));
    const auto chaos = valueOf (state, lfoChaosId (n));
    const auto lag = valueOf (state, lfoLagId (n));
    const auto steps = shape == (int) LfoShape::Random ? readState (context, [&] { return readRandomSteps (state, n); })
                                                       : RandomStepTable {};

    const auto v = evaluateLfoShape (shape, currentLfoPhase (state, n), lag, steps);

    if (chaos <= 0.0f)
        return v;

    const auto nowS = juce::Time::getMillisecondCounterHiRes() * 0.001;
    return juce::jlimit (-1.0f, 1.0f, chaosNoise (nowS * 11.0, lfoChaosSeed (n)) * chaos + v);
}
