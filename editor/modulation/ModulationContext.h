#pragma once

#include "editor/controls/ParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// What a control needs to take part in modulation: the parameter tree whose "MODMATRIX" node holds the
// assignments, and the editor-side views of the LFOs. A control given no context is not a modulation target.
// The two functions may be empty: a control then shows no assignment square and no live position.
//
// The state tree itself is reachable only inside readState and writeState, which hold the state lock: a host
// restoring on its own thread swaps the whole tree and frees the old one, so an unlocked read can read freed
// memory. No code can read it unlocked, because no code can reach it otherwise.
struct ModulationContext
{
    ModulationContext (juce::AudioProcessorValueTreeState& parameterTree, juce::UndoManager* undo,
                       juce::CriticalSection* lock,
                       std::function<std::unique_ptr<juce::Component> (const juce::String&, const juce::String&)> assignSquare,
                       std::function<float (int)> lfoValue)
        : undoManager (undo), stateLock (lock), createAssignSquare (std::move (assignSquare)),
          currentLfoValue (std::move (lfoValue)), tree (parameterTree)
    {
    }

    // The parameters, without the state tree.
    ParameterAccess parameters() const noexcept { return tree; }

    // Where assignment and step edits are recorded, so the user can undo them.
    juce::UndoManager* undoManager = nullptr;

    // Held around every write to the state tree, so a host saving the state on another thread never reads a
    // half-written tree, and around every read, because a host restoring on its own thread swaps the whole tree
    // and frees the old one under it.
    juce::CriticalSection* stateLock = nullptr;

    // The assignment square for a target parameter (its ID and the label shown beside it).
    std::function<std::unique_ptr<juce::Component> (const juce::String& parameterId, const juce::String& label)> createAssignSquare;

    // The current output of LFO 1..4 as the editor sees it, in -1..1.
    std::function<float (int lfoNumber)> currentLfoValue;

private:
    juce::AudioProcessorValueTreeState& tree;

    template <typename Read>
    friend auto readState (const ModulationContext& context, Read&& read);

    template <typename Write>
    friend void writeState (const ModulationContext& context, Write&& write);
};

// Runs a read of the state tree under the context's state lock and returns what it read, so the read sees one
// whole state, the old or the new, never a tree being swapped or freed. The read is handed the parameter tree
// (const), its only way to the state. The editor reads up to a thousand times a second while modulation is on:
// read only the few properties needed, and call nothing inside that could take the framework's parameter or
// listener locks (a restore takes those while it holds this one). Return values, never references into the tree.
template <typename Read>
auto readState (const ModulationContext& context, Read&& read)
{
    const juce::AudioProcessorValueTreeState& tree = context.tree;

    if (context.stateLock == nullptr)
        return read (tree);

    const juce::ScopedLock lock (*context.stateLock);
    return read (tree);
}

// Runs a write to the state tree under the context's state lock; the write is handed the parameter tree.
template <typename Write>
void writeState (const ModulationContext& context, Write&& write)
{
    if (context.stateLock == nullptr)
    {
        write (context.tree);
        return;
    }

    const juce::ScopedLock lock (*context.stateLock);
    write (context.tree);
}
