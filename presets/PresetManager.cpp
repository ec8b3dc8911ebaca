#include "presets/PresetManager.h"

#include "platform/Platform.h"

#include "presets/AtomicFileWrite.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFileFormat.h"
#include "presets/StateFromXml.h"
#include "presets/StateToXml.h"
#include "presets/StorageLocations.h"
#include "presets/XmlInputLimits.h"
#include "params/BookkeepingProperties.h"
#include "params/StateIds.h"

#include <algorithm>

namespace
{
    // The factory presets are base presets too, but they stand apart from the user's own: "Init" (or whatever
    // base the user keeps) still leads the list, so every fall back to the first preset lands where it always
    // did, and the folder still gets its "Init" back when the user's last own base preset is gone.
    bool isOwnBase (const PresetEntry& e)
    {
        return e.isBase && FactoryBank::findPreset (e.name) == nullptr;
    }

    bool comesBefore (const PresetEntry& a, const PresetEntry& b)
    {
        if (a.isBase != b.isBase)
            return a.isBase;

        if (isOwnBase (a) != isOwnBase (b))
            return isOwnBase (a);

        return a.name.compareIgnoreCase (b.name) < 0;
    }

    juce::XmlElement* firstChildElement (juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
            if (! child->isTextElement())
                return child;

        return nullptr;
    }
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& lock,
                              FirstScan firstScan)
    : parameters (parameterTree), stateLock (lock)
{
    if (firstScan == FirstScan::now)
    {
        refresh();

        // After the scan, so an empty folder still gets its "Init" exactly as before the bank existed.
        if (FactoryBank::installNew (getPresetFolder()) > 0)
            refresh();
    }

    attachToState();
}

PresetManager::~PresetManager()
{
    detachFromState();
}

//==============================================================================
juce::File PresetManager::getPresetFolder()
{
    const auto overridden = StorageLocations::getPresetDirOverride();

    if (overridden != juce::File())
        return overridden;

    return StorageLocations::getVendorProductFolder().getChildFile (StorageLocations::presetsFolderName);
}

juce::File PresetManager::getPresetFile (const juce::String& name)
{
    // Joined by hand rather than through getChildFile, which reads a leading "~" as the home folder and would
    // let a preset called "~x" land outside the preset folder.
    return juce::File (juce::File::addTrailingSeparator (getPresetFolder().getFullPathName())
                       + name + PresetFileFormat::extension);
}

juce::String PresetManager::cleanPresetName (const juce::String& name)
{
    juce::String printable;

    for (auto c : name)
        if (c >= 0x20 && c != 0x7f)
            printable += c;

    // Trimmed again afterwards: removing an illegal character can expose surrounding white space.
    return juce::File::createLegalFileName (printable.trim()).trim();
}

bool PresetManager::isUsablePresetName (const juce::String& cleanName)
{
    // A leading dot makes a hidden file ("..vantaro" for ".."), which neither the list nor a file browser shows.
    if (cleanName.isEmpty() || cleanName.startsWithChar ('.'))
        return false;

    // Windows opens the device, not a file, for these names, with or without an extension.
    static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5",
                                             "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4",
                                             "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    const auto stem = cleanName.upToFirstOccurrenceOf (".", false, false).trim();
    return ! devices.contains (stem, true);
}

juce::ValueTree PresetManager::readPresetFile (const juce::File& file, bool& isBase, juce::Result* why)
{
    isBase = false;

    const auto refuse = [why] (const juce::String& reason)
    {
        if (why != nullptr)
            *why = juce::Result::fail (reason);

        return juce::ValueTree();
    };

    // Decoded and checked before parsing: a huge file is skipped unread, and the parser only ever sees text it
    // is known to finish on.
    auto parsed = juce::Result::ok();
    const auto xml = XmlInputLimits::parseFile (file, &parsed);

    if (xml == nullptr)
        return refuse (parsed.getErrorMessage());

    if (! xml->getTagName().equalsIgnoreCase (PresetFileFormat::rootTag))
        return refuse ("it is not a Vantaro preset (its root element is " + xml->getTagName() + ")");

    isBase = xml->getBoolAttribute (PresetFileFormat::baseAttribute);

    // Only a state tree is taken: any other element would become the plug-in's whole state, and a project
    // saved with it could never be restored.
    auto* stateXml = firstChildElement (*xml);

    if (stateXml == nullptr || ! stateXml->getTagName().equalsIgnoreCase (StateIds::parameters.toString()))
        return refuse ("it holds no Vantaro state");

    if (why != nullptr)
        *why = juce::Result::ok();

    return stateFromXml (*stateXml);
}

bool PresetManager::writePresetFile (const juce::File& file, const juce::ValueTree& state, bool isBase)
{
    auto stateXml = stateToXml (state);

    if (stateXml == nullptr)
        return false;

    juce::XmlElement root (PresetFileFormat::rootTag);
    root.setAttribute (PresetFileFormat::baseAttribute, isBase ? "1" : "0");
    root.addChildElement (stateXml.release());

    file.getParentDirectory().createDirectory();

    return writeFileAtomically (file, [&root] (juce::OutputStream& out)
    {
        root.writeTo (out, {});
        return true;
    });
}

//==============================================================================
void PresetManager::refresh()
{
    const juce::ScopedLock lock (stateLock);
    const auto previousName = getPreset (currentIndex).name;
    const auto wasUnderNoPreset = currentIndex == noPreset;

    presets.clear();
    refused.clear();

    const auto folder = getPresetFolder();
    folder.createDirectory();

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, PresetFileFormat::wildcard))
    {
        bool isBase = false;
        const auto name = file.getFileNameWithoutExtension();

        auto read = juce::Result::ok();

        if (name.isEmpty())
            continue;

        if (readPresetFile (file, isBase, &read).isValid())
            presets.push_back ({ name, file, isBase });
        else
            refused.push_back ({ name, file, read.getErrorMessage() });
    }

    if (std::none_of (presets.begin(), presets.end(), isOwnBase))
    {
        // A user's own non-base "Init", or a file we could not read under that name, is never overwritten: the
        // base preset takes the first free "Init N", and when every name up to "Init 999" is taken, none is
        // written. Only a file that was really written is listed (the folder may be unwritable, or a file).
        const auto name = makeUniqueName (PresetFileFormat::initPresetName, -1);
        const auto file = getPresetFile (name);

        if (! isNameTaken (name, -1) && writePresetFile (file, createPresetState(), true))
            presets.push_back ({ name, file, true });
    }

    std::stable_sort (presets.begin(), presets.end(), comesBefore);

    // A state under no preset stays so: a rescan must not pin its edits on the first preset.
    currentIndex = wasUnderNoPreset ? noPreset : juce::jmax (0, indexOf (previousName));
}

void PresetManager::attachToState()
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.addListener (this);
}

void PresetManager::detachFromState()
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.removeListener (this);
}

//==============================================================================
juce::StringArray PresetManager::getPresetNames() const
{
    juce::StringArray names;

    for (const auto& entry : presets)
        names.add (entry.name);

    return names;
}

const PresetEntry& PresetManager::getPreset (int index) const
{
    static const PresetEntry none;
    return juce::isPositiveAndBelow (index, getNumPresets()) ? presets[(size_t) index] : none;
}

int PresetManager::indexOf (const juce::String& name) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name.equalsIgnoreCase (name))
            return (int) i;

    return -1;
}

//==============================================================================
PresetManager::LoadResult PresetManager::loadPreset (int index)
{
    const juce::ScopedLock lock (stateLock);
    if (! juce::isPositiveAndBelow (index, getNumPresets()) || onApplyState == nullptr)
        return LoadResult::noSuchPreset;

    const auto file = presets[(size_t) index].file;
    bool isBase = false;
    const auto tree = readPresetFile (file, isBase);

    if (! tree.isValid())
    {
        if (file.existsAsFile())
            return LoadResult::unreadable;

        // Removed outside the plug-in: the list drops it. If it was the current preset, the state (kept as it
        // is) now belongs to none, as after deleting a preset with unsaved edits.
        const auto wasCurrent = index == currentIndex;
        refresh();

        if (wasCurrent)
            selectNoPreset();

        notifyPresetStateChanged();
        return LoadResult::fileGone;
    }

    loading = true;
    onApplyState (tree);
    setCurrentPreset (index);
    modified = false;
    loading = false;

    notifyPresetStateChanged();
    return LoadResult::loaded;
}

bool PresetManager::savePreset (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    const auto cleanName = cleanPresetName (name);

    if (! isUsablePresetName (cleanName))
        return false;

    // Names are compared ignoring case everywhere, so saving "dust" over "Dust" writes Dust's file even on a
    // case-sensitive file system, rather than creating a second preset only the case tells apart.
    const auto existing = indexOf (cleanName);
    const auto file = existing >= 0 ? presets[(size_t) existing].file : getPresetFile (cleanName);

    // Whatever lies under a name the list does not show (someone's file we could not read, a foreign or too
    // large one, a folder) is never saved over: the save fails, as a failed write does.
    if (existing < 0 && file.exists())
        return false;

    bool isBase = false;

    if (file.existsAsFile())
        readPresetFile (file, isBase);

    const auto written = writePresetFile (file, createPresetState(), isBase);

    refresh();

    // A failed write must not look like a save: the selection and the modified flag stay as they were.
    if (written)
    {
        const auto savedIndex = std::find_if (presets.begin(), presets.end(),
                                              [&file] (const PresetEntry& e) { return e.file == file; });
        setCurrentPreset (savedIndex != presets.end() ? (int) (savedIndex - presets.begin()) : indexOf (cleanName));
        modified = false;
    }

    notifyPresetStateChanged();
    return written;
}

bool PresetManager::renamePreset (int index, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    const auto cleanName = cleanPresetName (name);

    if (! isUsablePresetName (cleanName) || ! juce::isPositiveAndBelow (index, getNumPresets()))
        return false;

    if (cleanName.equalsIgnoreCase (presets[(size_t) index].name))
        return true;

    const auto newName = makeUniqueName (cleanName, index);
    const auto target = getPresetFile (newName);

    // moveFileTo deletes whatever is at the target first: never let a rename destroy a file, listed or not.
    if (target.exists())
        return false;

    const auto wasCurrent = index == currentIndex;

    if (! presets[(size_t) index].file.moveFileTo (target))
        return false;

    refresh();

    if (wasCurrent)
        setCurrentPreset (indexOf (newName));
    else if (currentIndex != noPreset)
        setCurrentPreset (indexOf (getPreset (currentIndex).name));

    notifyPresetStateChanged();
    return true;
}

bool PresetManager::savePresetAs (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    const auto cleanName = cleanPresetName (name);

    if (! isUsablePresetName (cleanName))
        return false;

    const auto freeName = makeUniqueName (cleanName, -1);

    // makeUniqueName gives up after "name 999": saving as must still never land on an existing preset.
    if (isNameTaken (freeName, -1))
        return false;

    return savePreset (freeName);
}

juce::Result PresetManager::deletePreset (int index)
{
    const juce::ScopedLock lock (stateLock);

    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return juce::Result::fail ("no such preset");

    if (presets[(size_t) index].isBase)
        return juce::Result::fail ("a base preset stays");

    const auto file = presets[(size_t) index].file;
    const auto currentName = getPreset (currentIndex).name;
    const auto keepsUnsavedEdits = index == currentIndex && modified;

    // To the trash, where the user can still get it back; if the system has none or refuses, nothing happens.
    if (const auto trashed = platform::moveToTrash (file); trashed.failed())
        return trashed;

    refresh();

    // Unsaved edits are never loaded over: the sound stays as the user made it, and "save as" can still keep
    // it. The preset it came from is gone, so it belongs to none.
    if (keepsUnsavedEdits)
        selectNoPreset();
    else if (currentIndex != noPreset)
        setCurrentPreset (juce::jmax (0, indexOf (currentName)));

    notifyPresetStateChanged();
    return juce::Result::ok();
}

int PresetManager::restoreFactoryPresets()
{
    const juce::ScopedLock lock (stateLock);
    const auto written = FactoryBank::restoreMissing (getPresetFolder());

    // The rescan keeps the current preset (or none) by name; the state and its modified flag are not touched.
    if (written > 0)
        refresh();

    notifyPresetStateChanged();
    return written;
}

void PresetManager::setCurrentPreset (int index)
{
    const juce::ScopedLock lock (stateLock);
    currentIndex = juce::isPositiveAndBelow (index, getNumPresets()) ? index : 0;
    parameters.state.setProperty (StateIds::currentPreset, getPreset (currentIndex).name, nullptr);
}

void PresetManager::selectNoPreset()
{
    const juce::ScopedLock lock (stateLock);
    currentIndex = noPreset;
    parameters.state.setProperty (StateIds::currentPreset, StateIds::noPresetMarker, nullptr);
}

bool PresetManager::isNameTaken (const juce::String& name, int excludedIndex) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if ((int) i != excludedIndex && presets[i].name.equalsIgnoreCase (name))
            return true;

    // A file the list does not show (unreadable, foreign, or written since the last refresh) still occupies
    // its name.
    const auto file = getPresetFile (name);
    return file.exists() && file != getPreset (excludedIndex).file;
}

juce::String PresetManager::makeUniqueName (const juce::String& base, int excludedIndex) const
{
    if (! isNameTaken (base, excludedIndex))
        return base;

    for (int n = 2; n <= 999; ++n)
    {
        const auto candidate = base + " " + juce::String (n);

        if (! isNameTaken (candidate, excludedIndex))
            return candidate;
    }

    return base;
}

juce::ValueTree PresetManager::createPresetState() const
{
    const juce::ScopedLock lock (stateLock);
    auto state = parameters.copyState();
    state.removeProperty (StateIds::uiScalePercent, nullptr);
    state.removeProperty (StateIds::currentPreset, nullptr);
    state.removeProperty (StateIds::stfuOnPresetChange, nullptr);
    return state;
}

void PresetManager::syncWithRestoredState()
{
    const juce::ScopedLock lock (stateLock);
    // "currentPreset" is left as the project stored it, even when it names a preset this machine lacks.
    const auto name = parameters.state.getProperty (StateIds::currentPreset).toString();

    // Edits saved under no preset come back as they were left: unsaved, so that choosing a preset does not
    // throw them away unmarked.
    const auto underNoPreset = name == StateIds::noPresetMarker;
    currentIndex = underNoPreset ? noPreset : (name.isEmpty() ? 0 : juce::jmax (0, indexOf (name)));
    modified = underNoPreset;
    notifyPresetStateChanged();
}

//==============================================================================
void PresetManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == parameters.state && isBookkeepingRootProperty (property))
        return;

    noteEdit();
}

void PresetManager::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    noteEdit();
}

void PresetManager::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    noteEdit();
}

void PresetManager::noteEdit()
{
    if (loading || modified.exchange (true))
        return;

    notifyPresetStateChanged();
}

void PresetManager::notifyPresetStateChanged()
{
    if (onPresetStateChanged != nullptr)
        onPresetStateChanged();
}
