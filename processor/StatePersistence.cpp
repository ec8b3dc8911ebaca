#include "presets/GlobalSettings.h"
#include "presets/StateFromXml.h"
#include "presets/XmlInputLimits.h"
#include "processor/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <cmath>
#include <limits>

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

    // A state comes from outside (a project, a preset file), and the framework takes its parameter entries as
    // they are: a parameter without an entry is set to its default, and a value that is no number is stored
    // as it is. So, before it sees them: a parameter without a usable entry gets one holding its current value
    // (it keeps that value), and an infinite or out-of-range value is clamped to the range, as the framework
    // would clamp it. The tree is copied only when something needs changing.
    juce::ValueTree withUsableParameterEntries (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters,
                                                const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        auto result = tree;
        bool copied = false;

        const auto editable = [&]
        {
            if (! copied)
            {
                result = tree.createCopy();
                copied = true;
            }
            return result;
        };

        for (auto* p : all)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (parameter == nullptr)
                continue;

            const auto& id = parameter->getParameterID();
            const auto entry = tree.getChildWithProperty (StateIds::parameterEntryId, id);
            const auto& range = parameter->getNormalisableRange();
            const auto value = entry.hasProperty (StateIds::parameterEntryValue)
                                 ? (float) entry[StateIds::parameterEntryValue]
                                 : std::numeric_limits<float>::quiet_NaN();

            if (entry.isValid() && ! entry.hasType (StateIds::parameterEntry))
                continue;

            if (std::isnan (value))
            {
                auto target = editable();
                auto usable = target.getChildWithProperty (StateIds::parameterEntryId, id);

                if (! usable.isValid())
                {
                    usable = juce::ValueTree (StateIds::parameterEntry);
                    usable.setProperty (StateIds::parameterEntryId, id, nullptr);
                    target.appendChild (usable, nullptr);
                }

                usable.setProperty (StateIds::parameterEntryValue, parameters.getRawParameterValue (id)->load(), nullptr);
            }
            else if (value < range.start || value > range.end)
            {
                editable().getChildWithProperty (StateIds::parameterEntryId, id)
                          .setProperty (StateIds::parameterEntryValue, juce::jlimit (range.start, range.end, value), nullptr);
            }
        }

        return result;
    }

    // The XML text inside the framework's binary wrapper, taken exactly as getXmlFromBinary takes it, so it can
    // be checked before the parser sees it. A chunk the wrapper itself would reject passes through unchanged.
    bool chunkTextIsAcceptable (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magicXmlNumber = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
            return true;

        const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (declaredLength <= 0)
            return true;

        // The wrapper reads the text as UTF-8 whatever it starts with, so a byte order mark earns it nothing.
        const auto textLength = (size_t) juce::jmin (sizeInBytes - 8, declaredLength);
        const auto* text = static_cast<const char*> (data) + 8;
        return XmlInputLimits::isAcceptable (text, textLength) && XmlInputLimits::isValidUtf8 (text, textLength);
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
    // text that is not well-formed XML; text too large or too deeply nested for its parser, or not UTF-8, is
    // refused before it gets there. Any rejected chunk leaves the state exactly as it was.
    if (! chunkTextIsAcceptable (data, sizeInBytes))
        return;

    const juce::ScopedLock lock (stateLock);

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (StateIds::parameters.toString()))
        return;

    applyState (stateFromXml (*xml), false);

    // The project names its preset; the library follows without rewriting that name, so a project whose
    // preset is gone keeps the name while the library shows its first entry.
    presetManager.syncWithRestoredState();
}

void VantaroAudioProcessor::applyState (const juce::ValueTree& newState, bool fromPreset)
{
    if (! isStateTree (newState))
        return;

    // Removing and adding tree listeners while another thread's save fires them corrupts the listener lists.
    const juce::ScopedLock lock (stateLock);

    const auto hadScale = apvts.state.hasProperty (StateIds::uiScalePercent);
    const auto previousScale = (double) apvts.state.getProperty (StateIds::uiScalePercent, 100.0);

    // Read now, before anything changes; only a preset load uses it, so a host restore never touches the file.
    const auto stfuOnLoad = fromPreset && readStfuOnLoadGlobal();

    // Detached while the tree is swapped, so the replacement is neither an undoable edit nor a preset edit.
    apvts.state.removeListener (this);
    presetManager.detachFromState();

    apvts.replaceState (withUsableParameterEntries (withStateType (newState), apvts, getParameters()));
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
