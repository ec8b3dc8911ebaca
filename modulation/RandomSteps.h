#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The 16 stored values each LFO's random shape glides through once per cycle. They live in the "RANDOMSTEPS"
// node of the state tree, so a pattern travels with projects and presets; the processor keeps a plain copy
// for the audio thread (LfoBank::reloadRandomSteps).
inline constexpr int numRandomSteps = 16;
using RandomStepTable = std::array<float, numRandomSteps>;

// The property holding step k (0..15) of LFO lfoNumber (1..4): "lfo" + N + "step" + K.
juce::Identifier randomStepId (int lfoNumber, int step);

// The steps of one LFO as stored; a missing node or property, or a value that is not a finite number, reads 0.
RandomStepTable readRandomSteps (const juce::AudioProcessorValueTreeState& state, int lfoNumber);

// A new pattern for one LFO, values in [-1, 1), written through the undo manager (when given one).
void randomiseSteps (juce::AudioProcessorValueTreeState& state, int lfoNumber, juce::UndoManager* undoManager);

// Flattens one LFO's pattern to 0, written through the undo manager; the other LFOs keep theirs.
void resetRandomSteps (juce::AudioProcessorValueTreeState& state, int lfoNumber, juce::UndoManager* undoManager);
