#pragma once

#include "modulation/ModDirection.h"
#include "params/LfoDivisions.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The arithmetic of modulation, written once: the audio thread moves the sound with it and the editor draws
// with it, so a row shows exactly where the LFOs put its parameter. Inline, allocation-free and lock-free.
// The float operations keep the order the audio thread has always used: reordering one changes output samples.
namespace ModulationMaths
{
    // Lattice points of the chaos noise per second of audio, whatever the LFO's rate.
    inline constexpr double chaosPointsPerSecond = 11.0;

    // Faster than any tempo-synced division at the highest tempo the processor believes, so it bounds only rates
    // that are garbage; the float rate would otherwise overflow to infinity.
    inline constexpr float maxRateHz = 1.0e5f;
    inline constexpr float fallbackRateHz = 1.0f; // the Rate parameters' default

    inline float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // An LFO's Depth parameter as modulation uses it: a value that is no finite number moves nothing.
    inline float usableLfoDepth (float rawDepth) noexcept
    {
        return finiteOr (rawDepth, 0.0f);
    }

    // A bipolar LFO value as an assignment of this direction applies it: up and down use the value's unipolar
    // form (v + 1) / 2, and any direction that is neither acts as bipolar.
    inline float directedLfoValue (float lfoValue, int direction) noexcept
    {
        const float unipolar = (lfoValue + 1.0f) * 0.5f;
        return direction == (int) ModDirection::Up     ? unipolar
             : direction == (int) ModDirection::Down   ? -unipolar
                                                       : lfoValue;
    }

    // What one enabled assignment adds to its target's normalised value.
    inline float assignmentContribution (float assignmentDepth, float lfoDepth, float lfoValue, int direction) noexcept
    {
        return (assignmentDepth * lfoDepth) * directedLfoValue (lfoValue, direction);
    }

    // The normalised value once every contribution is summed onto base (in LFO order, one at a time).
    // Extreme values from a damaged state can cancel to NaN; the set point is the only safe answer then. An
    // infinite sum is clamped like any other.
    inline float settledModulatedValue (float sum, float base) noexcept
    {
        if (std::isnan (sum))
            sum = base;

        return juce::jlimit (0.0f, 1.0f, sum);
    }

    // A choice is modulated as if its choices were equal slices of 0..1, entered at the middle of the current
    // slice: an LFO changes the choice once its contribution crosses a slice border.
    inline float choiceSliceCentre (int index, int numChoices) noexcept
    {
        return ((float) index + 0.5f) / (float) numChoices;
    }

    // The choice whose slice holds a modulated proportion (0..1).
    inline int choiceInSlice (float proportion, int numChoices) noexcept
    {
        return juce::jlimit (0, numChoices - 1, (int) (proportion * (float) numChoices));
    }

    // The tempo division a raw Div value selects; one that is no number selects the first.
    inline int lfoDivisionIndex (float rawDivision) noexcept
    {
        return juce::jlimit (0, (int) lfoDivisions.size() - 1, (int) finiteOr (rawDivision, 0.0f));
    }

    // A synced LFO's cycle length in beats, never zero.
    inline double beatsPerCycle (int divisionIndex) noexcept
    {
        return std::max ((double) lfoDivisions[(size_t) divisionIndex].beats, 1.0e-6);
    }

    // A rate that is no number runs at the default; anything else is kept within 0..maxRateHz.
    inline float usableRateHz (float rateHz) noexcept
    {
        return std::isnan (rateHz) ? fallbackRateHz : juce::jlimit (0.0f, maxRateHz, rateHz);
    }

    // The rate an LFO runs at: its Rate, or when synced, one cycle per division at the tempo.
    inline float lfoRateHz (bool synced, float freeRateHz, double beatsPerSyncedCycle, double bpm) noexcept
    {
        return usableRateHz (synced ? (float) ((bpm / 60.0) / beatsPerSyncedCycle) : freeRateHz);
    }

    // An LFO's value with its chaos noise (a chaosNoise sample) mixed in, kept within -1..1. Only for chaos > 0:
    // without chaos the shape's value passes unclamped.
    inline float withChaos (float value, float noise, float chaos) noexcept
    {
        return juce::jlimit (-1.0f, 1.0f, noise * chaos + value);
    }
}
