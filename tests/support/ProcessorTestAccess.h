/*
 * Gives tests a way to the processor's LFO, modulation and engine internals through static
 * functions that forward a call or read a member. It holds no state, so whatever a test changes is
 * changed in the processor it passes in.
 */
#pragma once

#include "processor/VantaroAudioProcessor.h"

// The processor's audio-thread internals that tests observe or drive directly. Kept to what a test cannot
// reach through the public interface.
struct ProcessorTestAccess
{
    using LfoArray = float[numLfos];

    // The arrays are taken by reference to exactly numLfos floats, so one of another size does not
    // compile.
    static void advanceLfos (VantaroAudioProcessor& p, int numSamples, double sampleRate, double bpm,
                             const LfoTransportPosition& position, LfoArray& values, LfoArray& depths)
    {
        p.advanceLfos (numSamples, sampleRate, bpm, position, values, depths);
    }

    static float applyModulation (const VantaroAudioProcessor& p, int targetIndex, float base,
                                  const LfoArray& values, const LfoArray& depths)
    {
        return p.applyModulation (targetIndex, base, values, depths);
    }

    static double lfoCyclePosition (const VantaroAudioProcessor& p, int lfoIndex)
    {
        return p.lfoCyclePosition[lfoIndex];
    }

    // Read with an atomic load; the caller gets the value of that moment.
    static float randomStep (const VantaroAudioProcessor& p, int lfoIndex, int step)
    {
        return p.randomSteps[lfoIndex][step].load();
    }

    static EngineParams readEngineInputs (const VantaroAudioProcessor& p, const LfoArray& values, const LfoArray& depths)
    {
        return p.readEngineInputs (values, depths);
    }

    // The live engine, not a copy: the reference is valid only as long as the processor.
    static GrainEngine& engine (VantaroAudioProcessor& p)
    {
        return p.engine;
    }

    static const ModSlot& modSlot (const VantaroAudioProcessor& p, int targetIndex, int lfoIndex)
    {
        return p.modRouting[(size_t) targetIndex][(size_t) lfoIndex];
    }
};
