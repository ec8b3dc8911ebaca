#include "presets/GlobalSettings.h"
#include "processor/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

// Saving and restoring the whole plug-in state: the host's project chunk, and the one path by which a state
// (restored or from a preset) replaces the current one.

namespace
{
    bool isStateTree (const juce::ValueTree& tree)
    {
        return tree.isValid() && tree.getType().toString().equalsIgnoreCase (StateIds::parameters.toString());
    }

    // A state stored under "parameters" (any case) is accepted, but the live tree always carries the exact type
    // the parameter tree was built with, so the next save writes a root tag every reader expects.
    juce::ValueTree withStateType (const juce::ValueTree& tree)
    {
        if (tree.hasType (StateIds::parameters))
            return tree;

        juce::ValueTree renamed (StateIds::parameters);
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        return renamed;
    }
}

void VantaroAudioProcessor::stampStateVersion()
{
    if ((int) apvts.state.getProperty (StateIds::stateVersion, 0) != StateIds::currentStateVersion)
        apvts.state.setProperty (StateIds::stateVersion, StateIds::currentStateVersion, nullptr);
}

void VantaroAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::ScopedLock lock (stateLock);

    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void VantaroAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // getXmlFromBinary rejects chunks of 8 bytes or less, a wrong magic number, a zero or negative length and
    // text that is not well-formed XML. Any rejected chunk leaves the state exactly as it was.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (StateIds::parameters.toString()))
        return;

    applyState (juce::ValueTree::fromXml (*xml), false);

    // The project names its preset; the library follows without rewriting that name, so a project whose
    // preset is gone keeps the name while the library shows its first entry.
    presetManager.syncWithRestoredState();
}

void VantaroAudioProcessor::applyState (const juce::ValueTree& newState, bool fromPreset)
{
    if (! isStateTree (newState))
        return;

    const auto hadScale = apvts.state.hasProperty (StateIds::uiScalePercent);
    const auto previousScale = (double) apvts.state.getProperty (StateIds::uiScalePercent, 100.0);

    // Read now, before anything changes; only a preset load uses it, so a host restore never touches the file.
    const auto stfuOnLoad = fromPreset && readStfuOnLoadGlobal();

    // Detached while the tree is swapped, so the replacement is neither an undoable edit nor a preset edit.
    apvts.state.removeListener (this);
    presetManager.detachFromState();

    apvts.replaceState (withStateType (newState));
    undoManager.clearUndoHistory();

    if (fromPreset && hadScale)
        apvts.state.setProperty (StateIds::uiScalePercent, previousScale, nullptr);

    stampStateVersion();

    apvts.state.addListener (this);
    presetManager.attachToState();

    rebuildModRouting();
    reloadRandomSteps();

    if (stfuOnLoad)
        clearRequested = true;
}
