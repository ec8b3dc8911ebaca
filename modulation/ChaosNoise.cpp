#include "modulation/ChaosNoise.h"

#include <cmath>

namespace
{
    // 2^32 divided by the golden ratio: consecutive lattice points land far apart in the hash's input space.
    constexpr juce::uint32 latticeStep = 0x9E3779B1u;

    // The "lowbias32" integer hash: cheap, and every input bit affects every output bit.
    juce::uint32 lowbias32 (juce::uint32 h)
    {
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
        return h;
    }

    // The low 24 bits, exactly representable in a float, spread over [-1, 1).
    float toBipolar (juce::uint32 h)
    {
        return (float) (h & 0xFFFFFFu) * (1.0f / 8388608.0f) - 1.0f;
    }
}

float chaosNoise (double x, juce::uint32 seed)
{
    const double lattice = std::floor (x);
    const auto i = (juce::uint32) (juce::int64) lattice;
    const auto f = (float) (x - lattice);

    const juce::uint32 h0 = seed + i * latticeStep;
    const juce::uint32 h1 = h0 + latticeStep;

    const float a = toBipolar (lowbias32 (h0));
    const float b = toBipolar (lowbias32 (h1));
    return a + (b - a) * (f * f * (3.0f - 2.0f * f));
}

juce::uint32 lfoChaosSeed (int lfoNumber)
{
    constexpr juce::uint32 lfoSeedStep = 0x9E3779B9u;
    constexpr juce::uint32 chaosSeedMix = 0x5BD1E995u;
    return ((juce::uint32) lfoNumber * lfoSeedStep) ^ chaosSeedMix;
}
