#include "presets/GlobalSettings.h"

#include "presets/AtomicFileWrite.h"
#include "presets/StorageLocations.h"
#include "presets/XmlInputLimits.h"

namespace
{
    constexpr const char* settingsFileSuffix = ".settings";

    // The framework's properties XML.
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    // How long a change waits for another process's change to the file to finish: far longer than a write takes.
    constexpr int lockTimeoutMs = 5000;

    // Besides the XML we write, the framework reads two binary forms of the file: "PROP" with name/value
    // strings, and "CPRP" with the same gzip-compressed. The compressed form expands without bound (a
    // megabyte on disk can become a gigabyte in memory) and neither is held to the limits the text is, so a
    // file in either form is refused like one too large to read.
    bool isInABinaryForm (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk() || in.getTotalLength() < 4)
            return false;

        const auto magic = in.readInt();
        return magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P')
            || magic == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
    }

    // Empty when there is no file or an empty one, nothing when the file is refused.
    std::optional<SettingsContent> readSettingsFile (const juce::File& file)
    {
        if (! file.exists())
            return SettingsContent();

        if (! file.existsAsFile() || isInABinaryForm (file))
            return std::nullopt;

        if (file.getSize() == 0)
            return SettingsContent();

        const auto xml = XmlInputLimits::parseFile (file);
        return xml != nullptr ? SettingsContent::fromXml (*xml) : std::nullopt;
    }

    // Held from a change's read to its write. POSIX record locks belong to a process, not to a thread or an
    // object: the process's own changes wait on each other here first.
    class SettingsLock
    {
    public:
        explicit SettingsLock (const juce::File& file)
            : inProcess (processLock()),
              acrossProcesses ("Vantaro-settings-" + juce::String::toHexString (file.getFullPathName().hashCode64()))
        {
            held = acrossProcesses.enter (lockTimeoutMs);
        }

        ~SettingsLock()
        {
            if (held)
                acrossProcesses.exit();
        }

        bool isHeld() const { return held; }

    private:
        static juce::CriticalSection& processLock()
        {
            static juce::CriticalSection lock;
            return lock;
        }

        const juce::ScopedLock inProcess;
        juce::InterProcessLock acrossProcesses;
        bool held = false;
    };
}

//==============================================================================
SettingsContent::Entry* SettingsContent::find (const juce::String& key)
{
    for (auto& entry : entries)
        if (entry.key == key)
            return &entry;

    return nullptr;
}

const SettingsContent::Entry* SettingsContent::find (const juce::String& key) const
{
    return const_cast<SettingsContent*> (this)->find (key);
}

juce::StringArray SettingsContent::getKeys() const
{
    juce::StringArray keys;

    for (const auto& entry : entries)
        keys.add (entry.key);

    return keys;
}

bool SettingsContent::containsKey (const juce::String& key) const
{
    return find (key) != nullptr;
}

juce::String SettingsContent::getValue (const juce::String& key, const juce::String& fallback) const
{
    const auto* entry = find (key);
    return entry != nullptr ? entry->value : fallback;
}

bool SettingsContent::isElementValue (const juce::String& key) const
{
    const auto* entry = find (key);
    return entry != nullptr && entry->element != nullptr;
}

double SettingsContent::getDoubleValue (const juce::String& key, double fallback) const
{
    const auto* entry = find (key);
    return entry != nullptr ? entry->value.getDoubleValue() : fallback;
}

bool SettingsContent::getBoolValue (const juce::String& key, bool fallback) const
{
    const auto* entry = find (key);
    return entry != nullptr ? entry->value.getIntValue() != 0 : fallback;
}

void SettingsContent::setValue (const juce::String& key, const juce::var& value)
{
    if (key.isEmpty())
        return;

    Entry replacement { key, value.toString(), nullptr };

    if (auto* entry = find (key))
        *entry = replacement;
    else
        entries.push_back (replacement);
}

std::unique_ptr<juce::XmlElement> SettingsContent::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (fileTag);

    for (const auto& entry : entries)
    {
        auto* e = xml->createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, entry.key);

        // A value that came as an element goes back as that element; every other value as text. The framework
        // would parse each value to decide, and so hand its parser markup that was escaped in the file.
        if (entry.element != nullptr)
            e->addChildElement (new juce::XmlElement (*entry.element));
        else
            e->setAttribute (valueAttribute, entry.value);
    }

    return xml;
}

std::optional<SettingsContent> SettingsContent::fromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (fileTag))
        return std::nullopt;

    // As the framework reads the file: named "VALUE" elements only; a later one of the same name gives its value
    // to the first.
    SettingsContent content;

    for (const auto* e : xml.getChildWithTagNameIterator (valueTag))
    {
        const auto key = e->getStringAttribute (nameAttribute);

        if (key.isEmpty())
            continue;

        Entry entry { key, e->getStringAttribute (valueAttribute), nullptr };

        if (const auto* child = e->getFirstChildElement(); child != nullptr)
        {
            entry.value = child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

            if (! child->isTextElement())
                entry.element = std::make_shared<const juce::XmlElement> (*child);
        }

        if (auto* existing = content.find (key))
            *existing = entry;
        else
            content.entries.push_back (entry);
    }

    return content;
}

bool SettingsContent::operator== (const SettingsContent& other) const
{
    if (entries.size() != other.entries.size())
        return false;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& a = entries[i];
        const auto& b = other.entries[i];

        if (a.key != b.key || a.value != b.value || (a.element == nullptr) != (b.element == nullptr))
            return false;
    }

    return true;
}

//==============================================================================
juce::File getSettingsFolder()
{
    const auto overridden = StorageLocations::getPresetDirOverride();
    return overridden != juce::File() ? overridden : StorageLocations::getVendorProductFolder();
}

juce::File getGlobalSettingsFile()
{
    return getSettingsFolder().getChildFile (juce::String (StorageLocations::productFolderName) + settingsFileSuffix);
}

bool isRefusedSettingsFile (const juce::File& file)
{
    return ! readSettingsFile (file).has_value();
}

std::optional<SettingsContent> readGlobalSettings()
{
    return readSettingsFile (getGlobalSettingsFile());
}

bool updateGlobalSettings (const std::function<void (SettingsContent&)>& modify)
{
    const auto file = getGlobalSettingsFile();
    file.getParentDirectory().createDirectory();

    const SettingsLock lock (file);

    if (! lock.isHeld())
        return false;

    const auto before = readSettingsFile (file);

    // A file we cannot read is never saved over: what it holds stays the user's to recover.
    if (! before.has_value())
        return false;

    auto after = *before;
    modify (after);

    if (after == *before && file.existsAsFile())
        return true;

    const auto xml = after.createXml();

    // Through a temporary renamed into place: an interrupted write never leaves a half-written file.
    return writeFileAtomically (file, [&xml] (juce::OutputStream& out)
    {
        xml->writeTo (out, {});
        return true;
    });
}

//==============================================================================
GlobalSettingsFile::GlobalSettingsFile()
    : file (getGlobalSettingsFile()),
      content (readSettingsFile (file).value_or (SettingsContent()))
{
}

void GlobalSettingsFile::setValue (const juce::String& key, const juce::var& value)
{
    content.setValue (key, value);
    changes.emplace_back (key, value);
}

bool GlobalSettingsFile::saveIfNeeded()
{
    if (changes.empty())
        return true;

    const auto saved = updateGlobalSettings ([this] (SettingsContent& current)
    {
        for (const auto& [key, value] : changes)
            current.setValue (key, value);
    });

    if (saved)
        changes.clear();

    return saved;
}

std::unique_ptr<GlobalSettingsFile> openGlobalSettings()
{
    return std::make_unique<GlobalSettingsFile>();
}

double readWindowSizeGlobal()
{
    return readGlobalSettings().value_or (SettingsContent())
        .getDoubleValue (SettingsKeys::windowSizeGlobal, GlobalSettingsDefaults::windowSizePercent);
}

bool readStfuOnLoadGlobal()
{
    return readGlobalSettings().value_or (SettingsContent())
        .getBoolValue (SettingsKeys::stfuOnLoadGlobal, GlobalSettingsDefaults::stfuOnLoad);
}

bool writeGlobalSettings (double windowSizePercent, bool stfuOnLoad)
{
    return updateGlobalSettings ([&] (SettingsContent& settings)
    {
        settings.setValue (SettingsKeys::windowSizeGlobal, windowSizePercent);
        settings.setValue (SettingsKeys::stfuOnLoadGlobal, stfuOnLoad);
    });
}
