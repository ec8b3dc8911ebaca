#pragma once

#include <juce_core/juce_core.h>

// Smooth one-dimensional value noise in [-1, 1): a hashed random value at every integer x, joined by smoothstep
// curves. The same (x, seed) always gives the same value, on every platform, so the editor can show the
// chaos an LFO adds without asking the audio thread.
float chaosNoise (double x, juce::uint32 seed);
