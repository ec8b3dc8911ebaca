#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The per-user preferences shared by every instance in every project. The file is read for each read or
// write and let go right after, so every read sees what another instance may have written meanwhile.
namespace SettingsKeys
{
    inline constexpr const char* windowSizeGlobal = "windowSizeGlobal"; // double, percent
    inline constexpr const char* stfuOnLoadGlobal = "stfuOnLoadGlobal"; // bool: loading a preset clears the memory
    inline constexpr const char* factoryPresetsOffered = "factoryPresetsOffered"; // "|"-separated factory preset names
}

namespace GlobalSettingsDefaults
{
    inline constexpr double windowSizePercent = 100.0;
    inline constexpr bool stfuOnLoad = true;
}

// "VANTARO_PRESET_DIR" when set (the settings then sit beside the presets), else <app data>/Drusk/Vantaro.
juce::File getSettingsFolder();

// <settings folder>/Vantaro.settings.
juce::File getGlobalSettingsFile();

// What the settings file holds: each key's value as text, in the file's order. The file is the framework's
// properties XML ("PROPERTIES" around one "VALUE" per key, the value in "val" or, for a value that is itself
// XML, as the element's child), but it is read by our checked reader and written by us: the framework's own
// save parses every value again, and a value holding escaped markup would reach its parser unchecked. A value
// this plug-in did not set is written back exactly as it came, never parsed.
class SettingsContent
{
public:
    juce::StringArray getKeys() const;
    bool containsKey (const juce::String& key) const;
    juce::String getValue (const juce::String& key, const juce::String& fallback = {}) const;

    // Whether the key's value came as an element rather than as text (the framework's way for a value that is XML).
    bool isElementValue (const juce::String& key) const;

    double getDoubleValue (const juce::String& key, double fallback) const;
    bool getBoolValue (const juce::String& key, bool fallback) const;

    // Stores the framework's text form of the value ("125.0", "1"...), as its PropertiesFile would.
    void setValue (const juce::String& key, const juce::var& value);

    // The document as the framework's PropertiesFile writes it, byte for byte, for the same values.
    std::unique_ptr<juce::XmlElement> createXml() const;

    // The content of a parsed settings document, or nothing when its root is not "PROPERTIES".
    static std::optional<SettingsContent> fromXml (const juce::XmlElement& xml);

    bool operator== (const SettingsContent& other) const;
    bool operator!= (const SettingsContent& other) const { return ! operator== (other); }

private:
    struct Entry
    {
        juce::String key, value;
        std::shared_ptr<const juce::XmlElement> element; // the value's element as read, when it came as one
    };

    Entry* find (const juce::String& key);
    const Entry* find (const juce::String& key) const;

    std::vector<Entry> entries;
};

// Whether the file exists and is neither read nor ever saved over: too large, in an encoding or a shape the
// checked reader does not take, not a settings document, or in one of the framework's binary forms, which we
// never write. An empty file reads as empty settings.
bool isRefusedSettingsFile (const juce::File& file);

// The settings file's content now: empty when there is no file, nothing when the file is refused.
std::optional<SettingsContent> readGlobalSettings();

// A change of the settings file that loses no one else's: under a lock shared by every process of this user, the
// file is read again, modify changes what it holds, and the result is written (through a temporary renamed into
// place) before the lock is let go. Nothing is written when modify changes nothing. Returns false, leaving the
// file as it was, when it is refused, the lock cannot be had, or the write fails.
bool updateGlobalSettings (const std::function<void (SettingsContent&)>& modify);

// The settings read now, with changes that saveIfNeeded applies through updateGlobalSettings, so that keys
// another instance wrote in the meantime are kept.
class GlobalSettingsFile
{
public:
    GlobalSettingsFile();

    juce::String getValue (const juce::String& key, const juce::String& fallback = {}) const { return content.getValue (key, fallback); }
    double getDoubleValue (const juce::String& key, double fallback) const { return content.getDoubleValue (key, fallback); }
    bool getBoolValue (const juce::String& key, bool fallback) const { return content.getBoolValue (key, fallback); }

    void setValue (const juce::String& key, const juce::var& value);
    bool saveIfNeeded();

    const juce::File& getFile() const { return file; }

private:
    juce::File file;
    SettingsContent content;
    std::vector<std::pair<juce::String, juce::var>> changes;
};

std::unique_ptr<GlobalSettingsFile> openGlobalSettings();

double readWindowSizeGlobal();
bool readStfuOnLoadGlobal();

// The settings page's save: stores both values and writes the file now. Keys the file holds besides these
// two are kept. Returns false when the file could not be written.
bool writeGlobalSettings (double windowSizePercent, bool stfuOnLoad);
