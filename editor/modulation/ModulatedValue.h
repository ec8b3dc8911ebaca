#pragma once

#include "editor/modulation/ModulationContext.h"

// Where the LFOs assigned to a parameter currently put it, as a proportion of its range: base moved by each
// enabled assignment's depth, direction and LFO output, clamped to 0..1. Returns base unchanged when the
// context cannot report LFO values.
float modulatedProportionOf (const ModulationContext& context, const juce::String& parameterId, float base);

// True when at least one LFO is assigned to the parameter.
bool isParameterModulated (const ModulationContext& context, const juce::String& parameterId);
