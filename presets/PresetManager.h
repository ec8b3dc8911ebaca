#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

struct PresetEntry
{
    juce::String name; // the file name without its extension: renaming the file renames the preset
    juce::File file;
    bool isBase = false;
};

// A file in the preset folder that looks like a preset (its name ends in ".vantaro") but is not listed, and why:
// for the presets page to say what became of it.
struct RefusedPresetFile
{
    juce::String name;   // the file name without its extension
    juce::File file;
    juce::String reason; // e.g. "line 1: a processing instruction inside the document"
};

// The user's presets, one file each in the preset folder: lists, loads, saves and renames them, and tracks
// which one is current and whether the state was edited since. Message thread only.
class PresetManager : private juce::ValueTree::Listener
{
public:
    // Whether a new library lists the preset folder at once, writing the base preset there when the folder
    // has none, or starts empty and touches no file until refresh(). The plug-in always scans; a test that
    // never looks at the library builds it empty.
    enum class FirstScan { now, onRefresh };

    // stateLock is the processor's lock around every whole-state read or replacement; the library holds it for
    // each of its operations that reads or writes the state tree.
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& stateLock,
                   FirstScan firstScan = FirstScan::now);
    ~PresetManager() override;

    // Set by the processor: replaces the whole state with a preset's tree. Loading does nothing while empty.
    std::function<void (const juce::ValueTree&)> onApplyState;

    // Called whenever the list, the current index or the modified flag may have changed: on the message thread,
    // or on a host's thread (its restore or save) under the state lock. Assign it under that lock.
    std::function<void()> onPresetStateChanged;

    void refresh();

    // Watches the state tree for edits. Called again after every state replacement, which moves the tree.
    void attachToState();
    void detachFromState();

    juce::StringArray getPresetNames() const;
    int getNumPresets() const { return (int) presets.size(); }
    const PresetEntry& getPreset (int index) const;
    int getCurrentIndex() const { return currentIndex; }
    bool isModified() const { return modified; }
    int indexOf (const juce::String& name) const;

    // The preset files the last refresh could not list, with the reason for each, in the file system's order.
    const std::vector<RefusedPresetFile>& getRefusedFiles() const { return refused; }

    // What a load did. A preset whose file went away since the last scan (removed outside the plug-in) makes
    // the library rescan the folder and notify, so that nobody goes on offering it; the state stays as it is.
    enum class LoadResult { loaded, fileGone, unreadable, noSuchPreset };
    LoadResult loadPreset (int index);
    // Returns whether the preset was written. A name taken by a file the list does not show fails.
    bool savePreset (const juce::String& name);
    // Returns false when nothing was renamed (an unusable name, a file in the way, a failed move).
    bool renamePreset (int index, const juce::String& name);

    // Saves under the name, or, when a preset of that name (ignoring case) exists, under the first free
    // "name 2", "name 3"...: saving as never overwrites. Returns false when nothing was written.
    bool savePresetAs (const juce::String& name);

    // Moves the preset's file to the system's trash (never a base preset) and rescans. Fails, with nothing
    // changed and the reason, when the file could not be moved. Deleting the current preset while it has
    // unsaved edits keeps those edits: the state stays as it is, modified, under no preset (index noPreset).
    juce::Result deletePreset (int index);

    // Writes the factory presets missing from the folder (overwriting nothing, asking nothing) and rescans; the
    // current preset and the state stay as they are. Returns the number of presets written.
    int restoreFactoryPresets();

    // The current index when the state belongs to no listed preset.
    static constexpr int noPreset = -1;
    bool hasCurrentPreset() const { return juce::isPositiveAndBelow (currentIndex.load(), getNumPresets()); }

    // A cleaned name that can be a preset file on every system: not empty, not hidden or special (a name
    // beginning with a dot, "." and ".." included), and not a name Windows reserves for a device ("CON",
    // "nul", "com1"...).
    static bool isUsablePresetName (const juce::String& cleanName);
    void setCurrentPreset (int index);

    // A name no preset other than the one at excludedIndex uses, and whose file does not exist yet.
    juce::String makeUniqueName (const juce::String& base, int excludedIndex) const;

    // The state to store in a preset: the current state without the view and bookkeeping properties.
    juce::ValueTree createPresetState() const;

    // After a host restore: select the preset the restored state names (or the first one) without touching
    // the state, clear the modified flag and notify.
    void syncWithRestoredState();

    // What the user typed, made a file name: trimmed, illegal characters removed. Empty when nothing is left.
    static juce::String cleanPresetName (const juce::String& name);

    static juce::File getPresetFolder();
    static juce::File getPresetFile (const juce::String& name);
    // An invalid tree when the file cannot be taken; why (when given) then says what is wrong with it.
    static juce::ValueTree readPresetFile (const juce::File& file, bool& isBase, juce::Result* why = nullptr);
    static bool writePresetFile (const juce::File& file, const juce::ValueTree& state, bool isBase);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    void selectNoPreset();
    void noteEdit();
    void notifyPresetStateChanged();
    bool isNameTaken (const juce::String& name, int excludedIndex) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& stateLock;
    std::vector<PresetEntry> presets;
    std::vector<RefusedPresetFile> refused;

    // Set under the state lock, by a host's restore on its own thread too. The editor reads it without that lock:
    // it refreshes from inside the framework's parameter timer, which holds the lock a restore takes under ours.
    std::atomic<int> currentIndex { 0 };

    // Also read and set by the tree listener, which the framework's parameter timer calls on the message thread
    // while a host may restore (and clear the flag) on its own.
    std::atomic<bool> modified { false };
    std::atomic<bool> loading { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
