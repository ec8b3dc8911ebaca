#pragma once

#include <juce_core/juce_core.h>

// Text conversion of the parameters shown as whole percentages ("38 %", "-42 %").
juce::String percentValueToText (float value, int maximumLength);
float percentTextToValue (const juce::String& text);
