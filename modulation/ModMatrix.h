#pragma once

#include "modulation/ModTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The modulation assignments live in the "MODMATRIX" child of the state tree, so they travel with projects
// and presets. These functions are for the message thread; the audio thread reads the processor's routing.

// One assignment as stored. A missing node or property reads as these defaults.
struct ModAssignment
{
    bool enabled = false;
    float depth = 0.5f;
    int direction = 0; // a ModDirection value; anything else acts as bipolar
};

// Reads one assignment without creating the node. A depth that is not a finite number reads as the default.
ModAssignment readModSlot (const juce::AudioProcessorValueTreeState& state, const ModTarget& target, int lfoNumber);

// True when at least one LFO is assigned to the target.
bool isTargetModulated (const juce::AudioProcessorValueTreeState& state, const ModTarget& target);

// True when any assignment of any target is enabled.
bool isAnyModulationActive (const juce::AudioProcessorValueTreeState& state);

// The "MODMATRIX" node, appended to the state tree (outside the undo history) when it is missing. Call it
// before writing an assignment.
juce::ValueTree getOrCreateModMatrix (juce::AudioProcessorValueTreeState& state);
