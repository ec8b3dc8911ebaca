#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 45 host parameters: 13 effect parameters in four groups, then one group of 8 per LFO.
// The order is the host order, and hosts index automation by it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

inline constexpr int numEffectParameters = 13;
inline constexpr int numParametersPerLfo = 8;
inline constexpr int numParameters = numEffectParameters + 4 * numParametersPerLfo;

// Choice lists, by index.
juce::StringArray feedbackModeChoices();   // "overwrite", "blend"
juce::StringArray clipModeChoices();       // "limit", "saturate", "fold"
juce::StringArray lfoShapeChoices();       // "sine", "triangle", "ramp", "square", "random"
juce::StringArray lfoDivisionChoices();    // the names of lfoDivisions
