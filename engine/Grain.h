#pragma once

#include "engine/EngineParams.h"
#include "engine/GrainWindow.h"
#include "engine/MemoryBuffer.h"

#include <juce_core/juce_core.h>

#include <cmath>

inline constexpr int maxGrains = 512;

// One windowed reading of the recent past. Positions are absolute (see MemoryBuffer).
struct Grain
{
    double position = 0.0;   // current read position
    double rate = 1.0;       // memory samples per output sample, at least 0.001
    bool reverse = false;    // the position moves backward
    double age = 0.0;        // output samples produced so far
    double length = 2.0;     // output samples the grain lasts, at least 2
    float gainLeft = 0.0f;
    float gainRight = 0.0f;

    // Bookkeeping for block-wise rendering: ticks until the grain ends (ceil (length) - age), and the sample of
    // the current block at which it was spawned (0 for grains older than the block).
    int ticksLeft = 0;
    int startSample = 0;
};

struct GrainSpawnInputs
{
    float size = 0.0f;       // ms
    float spray = 0.0f;
    float fall = 0.0f;
    float reverse = 0.0f;
    bool mono = false;
};

struct GrainOutput
{
    float left = 0.0f;
    float right = 0.0f;
    bool alive = false;
};

// Places a grain behind the write head: draws two placement numbers, one for the direction and, unless mono,
// one for the pan, in that order.
inline void placeGrain (Grain& g, juce::int64 writePosition, int memoryLength, juce::Random& random,
                        double sampleRate, const GrainSpawnInputs& in)
{
    const auto length = (double) memoryLength;
    const auto sizeSamples = (double) in.size * 0.001 * sampleRate;
    const auto grainLength = sizeSamples < 2.0 ? 2.0 : juce::jmin (length * 0.5, sizeSamples);
    const auto ratio = std::pow (2.0, (double) in.fall * fallSemitoneSpan / 12.0);

    // A forward grain covers ratio x grainLength of memory and must end at least 4 samples behind the head.
    const auto span = ratio * grainLength + 4.0;
    const auto farthest = juce::jmax (length - grainLength - 4.0, span + 1.0) - span;
    const auto guard = juce::jmin (juce::jmax (0.02 * sampleRate, 0.2 * grainLength), farthest);

    const auto u1 = random.nextDouble();
    const auto u2 = random.nextDouble();
    const auto offset = span + u1 * guard + u2 * (double) in.spray * (farthest - guard);
    const auto start = (double) writePosition - offset;

    const auto u3 = random.nextFloat();
    const auto reversed = in.reverse > u3;
    const auto pan = in.mono ? 0.5f : random.nextFloat();

    g.length = juce::jmax (grainLength, 2.0);
    g.rate = juce::jmax (ratio, 0.001);
    g.reverse = reversed;
    g.age = 0.0;
    g.position = reversed ? start + g.rate * g.length : start;
    g.gainLeft = std::cos (pan * 1.5707964f);
    g.gainRight = std::sin (pan * 1.5707964f);
    g.ticksLeft = (int) std::ceil (g.length);
    g.startSample = 0;
}

// Appends one grain to the table. A full table drops the spawn without drawing any random number, so the
// generator's sequence depends only on the spawns that happen.
inline void spawnGrain (Grain* grains, int& liveCount, const MemoryBuffer& memory, juce::Random& random,
                        double sampleRate, const GrainSpawnInputs& in)
{
    if (liveCount >= maxGrains)
        return;

    placeGrain (grains[liveCount++], memory.writePosition, memory.length, random, sampleRate, in);
}

// One output sample of a grain: the mono sum of the memory at its position, windowed and panned.
inline GrainOutput tickGrain (Grain& g, const MemoryBuffer& memory, const float* window) noexcept
{
    const auto p = juce::jmin ((double) memory.writePosition, g.position);
    const auto f = std::floor (p);
    const auto k0 = memory.indexOf ((juce::int64) f);
    const auto k1 = k0 + 1 == memory.length ? 0 : k0 + 1;
    const auto frac = (float) (p - f);

    const auto sL = memory.channel0[k0] + (memory.channel0[k1] - memory.channel0[k0]) * frac;
    const auto sR = memory.channels > 1 ? memory.channel1[k0] + (memory.channel1[k1] - memory.channel1[k0]) * frac
                                        : sL;

    const auto phase = (float) (g.age / g.length);
    const auto x = phase * (float) grainWindowIntervals;
    const auto j = juce::jlimit (0, grainWindowIntervals - 1, (int) x);
    const auto t = juce::jlimit (0.0f, 1.0f, x - (float) j);
    const auto w = window[j] + (window[j + 1] - window[j]) * t;

    const auto s = (sL + sR) * 0.5f * w;

    g.position += g.reverse ? -g.rate : g.rate;
    g.age += 1.0;
    --g.ticksLeft;

    return { s * g.gainLeft, s * g.gainRight, g.length > g.age };
}
