#pragma once

#include <juce_core/juce_core.h>

// LFO parameter IDs are "lfo" + LFO number (1..4) + suffix, built only here.
constexpr int numLfos = 4;

juce::String lfoShapeId (int lfoNumber);
juce::String lfoRateId (int lfoNumber);
juce::String lfoSyncId (int lfoNumber);
juce::String lfoDivId (int lfoNumber);
juce::String lfoDepthId (int lfoNumber);
juce::String lfoPhaseId (int lfoNumber);
juce::String lfoChaosId (int lfoNumber);
juce::String lfoLagId (int lfoNumber);
