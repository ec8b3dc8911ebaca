#include "params/PercentText.h"

juce::String percentValueToText (float value, int /*maximumLength*/)
{
    // roundToInt rounds halfway cases to even: 0.125 shows "12 %".
    return juce::String (juce::roundToInt (value * 100.0f)) + " %";
}

float percentTextToValue (const juce::String& text)
{
    // Reads the leading number; a trailing " %" or any other text is ignored, no number reads as 0.
    return (float) text.getDoubleValue() * 0.01f;
}
