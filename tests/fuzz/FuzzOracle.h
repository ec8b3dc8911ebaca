#pragma once

#include "processor/VantaroAudioProcessor.h"

#include <map>

// What must hold after any input a fuzzer feeds the plug-in, whatever the input was. A check that fails prints
// what it saw and aborts, so libFuzzer keeps the input as a crash artefact.
namespace FuzzOracle
{
    void expect (bool holds, const char* what);

    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

    // Equal chunks; when they differ, prints where before failing.
    void expectSameState (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected, const char* what);

    juce::MemoryBlock saveState (juce::AudioProcessor& processor);

    // Every parameter holds a finite value, within 0..1 as the host reads it and within its range as stored.
    void expectEveryParameterFinite (VantaroAudioProcessor& processor);

    // Plays a few blocks of music-like input through the processor: long enough for every smoothed control to
    // reach the state's value. Every output sample must be finite and within the engine's ceiling.
    void expectAudioFiniteAndBounded (VantaroAudioProcessor& processor);

    // The processor's state, saved and restored, saves as itself; restored over a different state (the
    // baseline), it saves as itself too. So nothing in it depends on what was there before it. The processor
    // is left holding the state it had.
    void expectStateRestoresAsItself (VantaroAudioProcessor& processor);

    // Every file of a folder (not its subfolders) with its exact content.
    using FolderContent = std::map<juce::String, juce::MemoryBlock>;
    FolderContent readFolder (const juce::File& folder);

    // No file was removed, added, or changed by a single byte.
    void expectFolderUnchanged (const FolderContent& before, const juce::File& folder);
}
