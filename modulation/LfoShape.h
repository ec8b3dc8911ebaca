#pragma once

#include "modulation/RandomSteps.h"

// The wave shapes of an LFO: the choice index of "lfoNShape". Any index above Square plays the random steps.
enum class LfoShape
{
    Sine = 0,
    Triangle = 1,
    Ramp = 2,
    Square = 3,
    Random = 4
};

// The value of one LFO at a point of its cycle, in [-1, 1] for the fixed shapes; the random shape passes its
// step values through as they are. Only the fractional part of phase counts. lag (clamped to -1..1) bends the
// cycle: positive lag lingers near the start and catches up at the end, negative lag the opposite.
// Shared by the audio thread and the editor's displays, so both draw exactly what is heard.
float evaluateLfoShape (int shape, float phase, float lag, const RandomStepTable& steps);
