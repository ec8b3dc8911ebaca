#pragma once

#include <juce_core/juce_core.h>

// Smooth one-dimensional value noise in [-1, 1): a hashed random value at every integer x, joined by smoothstep
// curves. The same (x, seed) always gives the same value, on every platform, so the editor can show the
// chaos an LFO adds without asking the audio thread.
float chaosNoise (double x, juce::uint32 seed);

// The seed of LFO n's chaos stream (n = 1..4): each LFO starts from its own multiple of the golden-ratio step,
// so equal settings never move in step. The audio thread and the editor's displays use the same one.
juce::uint32 lfoChaosSeed (int lfoNumber);
