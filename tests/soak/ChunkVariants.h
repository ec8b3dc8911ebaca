#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plug-in chunks as a reopened project or another session hands them over: a saved chunk with its
// modulation assignments, random steps, named preset and some parameter values rewritten at random. Now and
// then a value is hostile (not a number, infinite, far out of range): the plug-in must keep it from the audio.
juce::MemoryBlock makeChunkVariant (const juce::MemoryBlock& savedChunk, juce::Random& random,
                                    const juce::StringArray& presetNames);
