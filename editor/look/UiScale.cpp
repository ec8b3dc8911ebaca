/*
 * Keeps the window scale usable: infinities become the default too, instead of being clamped.
 */
#include "editor/look/UiScale.h"

#include <juce_core/juce_core.h>

double UiScale::sanitisePercent (double storedPercent)
{
    if (! std::isfinite (storedPercent))
        return defaultPercent;

    return juce::jlimit (minimumPercent, maximumPercent, storedPercent);
}
