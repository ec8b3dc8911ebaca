#include "presets/GlobalSettings.h"
#include "presets/StateFromXml.h"
#include "presets/StateToXml.h"
#include "presets/XmlInputLimits.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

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
    // (it keeps that value), and any other value is written as the parameter will hold it: clamped to the
    // range, on its steps, as a number. The framework skips an entry whose value the parameter already holds,
    // so without this a value given as text or between two steps stayed in the tree as given whenever the
    // parameter happened to hold it already, and the same chunk saved differently from one instance to
    // another. The tree is copied only when something needs changing.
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

        // The framework binds a parameter to every child carrying its ID, whatever the child's type, and the
        // last one it meets wins; what follows reads the first entry. So each parameter keeps exactly one: its
        // first "PARAM" child. A later child with the same ID is dropped when it is an entry and loses the ID
        // otherwise, so the value checked below is the value the parameter gets.
        std::set<juce::String> entered;
        juce::Array<int> misleading;

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            const auto child = tree.getChild (i);
            const auto id = child[StateIds::parameterEntryId].toString();

            if (parameters.getParameter (id) != nullptr
                && ! (child.hasType (StateIds::parameterEntry) && entered.insert (id).second))
                misleading.add (i);
        }

        for (int k = misleading.size(); --k >= 0;)
        {
            auto target = editable();
            const auto i = misleading[k];

            if (target.getChild (i).hasType (StateIds::parameterEntry))
                target.removeChild (i, nullptr);
            else
                target.getChild (i).removeProperty (StateIds::parameterEntryId, nullptr);
        }

        // Where each parameter's entry is: the first child whose ID is the parameter's, found once instead of
        // by a walk of the children per parameter. A state read from XML holds its IDs as text (a "base64:"
        // attribute becomes binary, which matches no ID). Children are only appended below, so positions hold.
        std::map<juce::String, int> entryAt;

        for (int i = 0; i < result.getNumChildren(); ++i)
            if (const auto& id = result.getChild (i)[StateIds::parameterEntryId]; id.isString())
                entryAt.emplace (id.toString(), i);

        for (auto* p : all)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (parameter == nullptr)
                continue;

            const auto& id = parameter->getParameterID();
            const auto found = entryAt.find (id);
            const auto at = found != entryAt.end() ? found->second : -1;
            const auto entry = result.getChild (at);
            const auto& range = parameter->getNormalisableRange();
            const auto value = entry.hasProperty (StateIds::parameterEntryValue)
                                 ? (float) entry[StateIds::parameterEntryValue]
                                 : std::numeric_limits<float>::quiet_NaN();

            if (std::isnan (value))
            {
                auto target = editable();
                auto usable = target.getChild (at);

                if (! usable.isValid())
                {
                    usable = juce::ValueTree (StateIds::parameterEntry);
                    usable.setProperty (StateIds::parameterEntryId, id, nullptr);
                    target.appendChild (usable, nullptr);
                }

                usable.setProperty (StateIds::parameterEntryValue, parameters.getRawParameterValue (id)->load(), nullptr);
            }
            else if (const auto held = (double) parameter->convertFrom0to1 (parameter->convertTo0to1 (juce::jlimit (range.start, range.end, value)));
                     ! entry[StateIds::parameterEntryValue].isDouble()
                     || ! std::equal_to<double>() ((double) entry[StateIds::parameterEntryValue], held))
            {
                editable().getChild (at).setProperty (StateIds::parameterEntryValue, held, nullptr);
            }
        }

        return result;
    }

    // The XML text inside the framework's binary wrapper, taken exactly as getXmlFromBinary takes it (the shorter
    // of the declared length and the bytes present), but decoded and checked before the parser sees it. The wrapper
    // holds UTF-8, so UTF-16 is refused whatever mark it carries.
    std::unique_ptr<juce::XmlElement> xmlFromChunk (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magicXmlNumber = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
            return {};

        const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (declaredLength <= 0)
            return {};

        const auto textLength = (size_t) juce::jmin (sizeInBytes - 8, declaredLength);
        return XmlInputLimits::parse (static_cast<const char*> (data) + 8, textLength, XmlInputLimits::Encodings::utf8);
    }

    void stampVersion (juce::ValueTree state)
    {
        if ((int) state.getProperty (StateIds::stateVersion, 0) != StateIds::currentStateVersion)
            state.setProperty (StateIds::stateVersion, StateIds::currentStateVersion, nullptr);
    }
}

void VantaroAudioProcessor::stampStateVersion()
{
    stampVersion (apvts.state);
}

void VantaroAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::ScopedLock lock (stateLock);

    if (auto xml = stateToXml (apvts.copyState()))
        copyXmlToBinary (*xml, destination);
}

void VantaroAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Chunks of 8 bytes or less, a wrong magic number, a zero or negative length, text that is not UTF-8 or lies
    // outside what the parser is known to finish on, and text that is not well-formed XML are all refused. Any
    // rejected chunk leaves the state exactly as it was.
    const auto xml = xmlFromChunk (data, sizeInBytes);

    const juce::ScopedLock lock (stateLock);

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

    // A host may save on one thread while another restores: a save sees the old state or the new one, whole.
    const juce::ScopedLock lock (stateLock);

    const auto hadScale = apvts.state.hasProperty (StateIds::uiScalePercent);
    const auto previousScale = (double) apvts.state.getProperty (StateIds::uiScalePercent, 100.0);

    // Read now, before anything changes; only a preset load uses it, so a host restore never touches the file.
    const auto stfuOnLoad = fromPreset && readStfuOnLoadGlobal();

    // Our tree listeners and the preset library's stay attached while the tree is swapped. The framework moves
    // them onto the new tree under its own lock, the one its timer holds while it writes parameter values into
    // the tree and calls them on the message thread; removing and re-adding them here, under our lock alone,
    // raced with that timer. The swap writes only parameter entries, which never count as an edit of the user's;
    // the preset library's modified flag is settled by the caller (a preset load, or the host's restore through
    // syncWithRestoredState) right after.
    //
    // The new tree is finished (scale, version) before it goes live, because after the swap this thread must not
    // write into it: that timer may then be writing into it and calling its listeners on the message thread,
    // under the framework's lock, which a write here would not hold. It is our own copy, never the caller's tree.
    auto state = withUsableParameterEntries (withStateType (newState), apvts, getParameters());

    if (state == newState)
        state = newState.createCopy();

    if (fromPreset && hadScale)
        state.setProperty (StateIds::uiScalePercent, previousScale, nullptr);

    stampVersion (state);

    apvts.replaceState (state);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        undoHistoryIsStale = false;
        undoManager.clearUndoHistory();
    }
    else
    {
        undoHistoryIsStale = true;
    }

    rebuildModRouting();
    reloadRandomSteps();

    if (stfuOnLoad)
        clearRequested = true;
}
