#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Distinctive state content for persistence tests: every value differs from its default and from its
// neighbours, so a value that is dropped, defaulted or swapped on the way shows.

// Writes all 48 assignments (12 targets x 4 LFOs: enabled, depth, dir) into a "MODMATRIX" child of root.
void writeEveryAssignment (juce::ValueTree root);

// Writes all 64 random steps (4 LFOs x 16) into a "RANDOMSTEPS" child of root.
void writeEveryRandomStep (juce::ValueTree root);

// The content of the two nodes as "name=value" lines, empty values for missing properties; equal lists mean
// equal content.
juce::StringArray describeModulationContent (const juce::ValueTree& root);

// Moves every host parameter away from its default to a distinct value; returns the values as the host reads
// them (normalised).
std::vector<float> setEveryParameterAwayFromDefault (juce::AudioProcessor& processor);
std::vector<float> readEveryParameter (juce::AudioProcessor& processor);

class VantaroAudioProcessor;

// The processor's state chunk, as a host saves it, and a restore from one, as a host hands it back.
juce::MemoryBlock chunkOf (VantaroAudioProcessor& processor);
void restore (VantaroAudioProcessor& processor, const juce::MemoryBlock& chunk);

// A chunk of the given state as a host hands one over for the concurrency tests: without the version stamp a
// restore adds, and with "size" given as sizeText, between two legal values, which the restore snaps to the
// parameter's grid. A save that caught a restore half-done would therefore be neither state.
juce::MemoryBlock hostChunkOf (juce::ValueTree state, const char* sizeText);

// The two whole states those tests restore, as host chunks: every parameter, assignment and random step away
// from its default; and every value at its default, with neither node.
juce::MemoryBlock hostChunkWithEverythingSet();
juce::MemoryBlock hostChunkOfDefaults();
