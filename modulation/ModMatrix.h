#pragma once

#include "modulation/ModTargets.h"
#include "params/LfoParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The modulation assignments live in the "MODMATRIX" child of the state tree, so they travel with projects
// and presets. These functions are for the message thread; the audio thread reads the processor's routing. They
// read the tree as it is: a host may replace it on its own thread, so the editor calls them under the state lock.

// One assignment as stored. A missing node or property reads as these defaults.
struct ModAssignment
{
    bool enabled = false;
    float depth = 0.5f;
    int direction = 0; // a ModDirection value; anything else acts as bipolar
};

// Reads one assignment without creating the node. A depth that is not a finite number reads as the default.
ModAssignment readModSlot (const juce::AudioProcessorValueTreeState& state, const ModTarget& target, int lfoNumber);

// The target's four assignments, LFO 1 first, read together so that a caller holding the state lock sees them
// all from one state.
std::array<ModAssignment, numLfos> readModSlots (const juce::AudioProcessorValueTreeState& state, const ModTarget& target);

// True when at least one LFO is assigned to the target.
bool isTargetModulated (const juce::AudioProcessorValueTreeState& state, const ModTarget& target);

// True when any assignment of any target is enabled.
bool isAnyModulationActive (const juce::AudioProcessorValueTreeState& state);

// The "MODMATRIX" node, appended to the state tree (outside the undo history) when it is missing. Call it
// before writing an assignment.
juce::ValueTree getOrCreateModMatrix (juce::AudioProcessorValueTreeState& state);
