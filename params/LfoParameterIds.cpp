/*
 * Joins "lfo", an LFO number and a suffix into a parameter ID; the public functions differ only in
 * the suffix they hand to the shared helper.
 */
#include "params/LfoParameterIds.h"

namespace
{
    juce::String lfoParameterId (int lfoNumber, const char* suffix)
    {
        // The number goes in as given, counted from 1 and not range-checked: 2 with "Rate" gives
        // "lfo2Rate".
        return "lfo" + juce::String (lfoNumber) + suffix;
    }
}

juce::String lfoShapeId (int lfoNumber)  { return lfoParameterId (lfoNumber, "Shape"); }
juce::String lfoRateId (int lfoNumber)   { return lfoParameterId (lfoNumber, "Rate"); }
juce::String lfoSyncId (int lfoNumber)   { return lfoParameterId (lfoNumber, "Sync"); }
juce::String lfoDivId (int lfoNumber)    { return lfoParameterId (lfoNumber, "Div"); }
juce::String lfoDepthId (int lfoNumber)  { return lfoParameterId (lfoNumber, "Depth"); }
juce::String lfoPhaseId (int lfoNumber)  { return lfoParameterId (lfoNumber, "Phase"); }
juce::String lfoChaosId (int lfoNumber)  { return lfoParameterId (lfoNumber, "Chaos"); }
juce::String lfoLagId (int lfoNumber)    { return lfoParameterId (lfoNumber, "Lag"); }
