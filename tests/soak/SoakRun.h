#pragma once

#include "tests/soak/SoakTarget.h"

#include <map>
#include <string>

struct SoakOptions
{
    double seconds = 20.0;
    juce::int64 seed = 1;
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
};

struct SoakResult
{
    std::map<std::string, long> operations;
    long badSamples = 0;            // not finite, or louder than maxOutputLevel
    juce::String firstBadSample;
    juce::String roundTripFailure;  // empty when the final state came back byte for byte

    bool passed() const { return badSamples == 0 && roundTripFailure.isEmpty(); }
};

// True on the soak's own state thread while it saves or restores. The framework's VST3 hosting asserts that
// state calls come from the message thread (and then serialises them with it under the message manager's
// lock); the soak makes them from another thread on purpose, as some hosts do.
bool isInOffThreadStateCall() noexcept;

// No sample the plug-in hands back may be louder than this.
inline constexpr float maxOutputLevel = 0.99f;

// Runs the soak's threads against the target for the given time, the calling thread acting as the message
// thread: one audio thread (every processBlock under the real-time guard, every output sample checked), one
// thread automating parameters with gestures, one saving and restoring state, and the message thread saving,
// restoring, changing modulation and presets while it dispatches messages. Then checks that the final state
// saves, restores into a fresh instance and saves again to the same bytes.
SoakResult runSoak (SoakTarget& target, const SoakOptions& options);
