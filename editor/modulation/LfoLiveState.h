#pragma once

#include "editor/modulation/ModulationContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The editor's view of an LFO's live state, rebuilt from its parameters and the phases the audio thread
// publishes. Message thread; they read nothing of the audio thread but the published records and the tempo.

// The LFO's rate in Hz: its Rate, or in sync its division at the given tempo.
float lfoRateHz (const ParameterAccess& parameters, int lfoNumber, double bpm);

// The LFO's cycle position including its phase offset, in [0, 1): the audio thread's when it published one in
// the last 250 ms, otherwise carried on from the wall clock at the LFO's rate (the transport may be stopped).
float currentLfoPhase (const ParameterAccess& parameters, int lfoNumber);

// The LFO's current output for display, in [-1, 1], chaos included. Its random steps are read from the state
// tree under the context's lock.
float currentLfoValue (const ModulationContext& context, int lfoNumber);
