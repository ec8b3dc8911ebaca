#include "presets/FactoryBank.h"

#include "presets/AtomicFileWrite.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"

#include <algorithm>

#if VANTARO_HAS_FACTORY_PRESETS
 #include <FactoryPresetData.h>
#endif

namespace
{
    // Preset names cannot hold "|" (it is no legal file-name character), so it separates them in the record.
    constexpr juce::juce_wchar recordSeparator = '|';

    // A record longer than any bank could need is a damaged or hostile file: only its first names are read.
    constexpr int maxRecordedNames = 4096;

    std::vector<FactoryBank::Preset> loadEmbeddedPresets()
    {
        std::vector<FactoryBank::Preset> presets;

       #if VANTARO_HAS_FACTORY_PRESETS
        const juce::String extension (PresetFileFormat::extension);

        for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
        {
            const auto* resource = FactoryPresetData::namedResourceList[i];
            const juce::String fileName (juce::CharPointer_UTF8 (FactoryPresetData::getNamedResourceOriginalFilename (resource)));

            if (! fileName.endsWithIgnoreCase (extension))
                continue;

            int size = 0;
            const auto* data = FactoryPresetData::getNamedResource (resource, size);
            presets.push_back ({ fileName.dropLastCharacters (extension.length()), data, (size_t) size });
        }

        // The embedded list comes in the order of the build's file search: sorted, so every build installs alike.
        std::sort (presets.begin(), presets.end(),
                   [] (const auto& a, const auto& b) { return a.name.compareIgnoreCase (b.name) < 0; });
       #endif

        return presets;
    }

    juce::File presetFileIn (const juce::File& folder, const juce::String& name)
    {
        // Joined by hand, as the library does, so a name is never read as a path.
        return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name + PresetFileFormat::extension);
    }

    // Whether anything already occupies the preset's name: its file or folder, or a preset file whose name
    // differs only in case (the library treats those as the same preset).
    bool isNameTaken (const juce::File& folder, const juce::StringArray& existingStems, const juce::String& name)
    {
        return presetFileIn (folder, name).exists() || existingStems.contains (name, true);
    }

    // Whether a preset file (not a folder) holds the name, in its own case or another.
    bool isPresetFileThere (const juce::File& folder, const juce::String& name)
    {
        if (presetFileIn (folder, name).existsAsFile())
            return true;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, PresetFileFormat::wildcard))
            if (file.getFileNameWithoutExtension().equalsIgnoreCase (name))
                return true;

        return false;
    }

    juce::StringArray presetStemsIn (const juce::File& folder)
    {
        juce::StringArray stems;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, PresetFileFormat::wildcard))
            stems.add (file.getFileNameWithoutExtension());

        return stems;
    }

    bool writePreset (const juce::File& folder, const FactoryBank::Preset& preset)
    {
        return writeFileAtomically (presetFileIn (folder, preset.name), [&preset] (juce::OutputStream& out)
        {
            return out.write (preset.data, preset.size);
        });
    }

    juce::StringArray parseRecord (const juce::String& text)
    {
        juce::StringArray names;

        for (auto token : juce::StringArray::fromTokens (text, juce::String::charToString (recordSeparator), {}))
        {
            token = token.trim();

            if (token.isNotEmpty() && ! names.contains (token, true))
                names.add (token);

            if (names.size() >= maxRecordedNames)
                break;
        }

        return names;
    }
}

namespace FactoryBank
{
    const std::vector<Preset>& getPresets()
    {
        static const std::vector<Preset> presets = loadEmbeddedPresets();
        return presets;
    }

    const Preset* findPreset (const juce::String& name)
    {
        for (const auto& preset : getPresets())
            if (preset.name.equalsIgnoreCase (name.trim()))
                return &preset;

        return nullptr;
    }

    juce::StringArray readOfferedNames()
    {
        return parseRecord (readGlobalSettings().value_or (SettingsContent()).getValue (SettingsKeys::factoryPresetsOffered));
    }

    bool recordOffered (const juce::StringArray& names)
    {
        // Merged into the record as the file holds it under the lock, so names another instance recorded
        // meanwhile stay.
        const auto recorded = updateGlobalSettings ([&names] (SettingsContent& settings)
        {
            auto record = parseRecord (settings.getValue (SettingsKeys::factoryPresetsOffered));

            for (const auto& name : names)
                if (! record.contains (name, true))
                    record.add (name);

            settings.setValue (SettingsKeys::factoryPresetsOffered, record.joinIntoString (juce::String::charToString (recordSeparator)));
        });

        return recorded && getGlobalSettingsFile().existsAsFile();
    }

    int installNew (const juce::File& folder)
    {
        const auto offered = readOfferedNames();
        juce::StringArray newNames;

        for (const auto& preset : getPresets())
            if (! offered.contains (preset.name, true))
                newNames.add (preset.name);

        // The common case, every start after the first: the settings file is all that is read.
        if (newNames.isEmpty() || ! folder.isDirectory())
            return 0;

        // A settings file that cannot keep the record gets nothing written beside it: each preset the user has
        // since removed would come back at every start.
        if (const auto settings = getGlobalSettingsFile(); isRefusedSettingsFile (settings) || ! settings.hasWriteAccess())
            return 0;

        const auto existing = presetStemsIn (folder);
        juce::StringArray present;
        int written = 0;

        for (const auto& name : newNames)
        {
            const auto* preset = findPreset (name);

            if (preset == nullptr)
                continue;

            if (isNameTaken (folder, existing, name))
            {
                // Already there (ours from before, or the user's own preset of that name): offered. Anything
                // else in the way (a folder) is no preset, so the name is offered again next time.
                if (isPresetFileThere (folder, name))
                    present.add (name);
            }
            else if (writePreset (folder, *preset))
            {
                present.add (name);
                ++written;
            }
        }

        // Only names whose file exists are recorded: one that could not be written (a read-only folder, a full
        // disk) is offered again at the next start.
        if (! present.isEmpty())
            recordOffered (present);

        return written;
    }

    int restoreMissing (const juce::File& folder)
    {
        if (! folder.isDirectory())
            return 0;

        const auto existing = presetStemsIn (folder);
        juce::StringArray restored;

        for (const auto& preset : getPresets())
            if (! isNameTaken (folder, existing, preset.name) && writePreset (folder, preset))
                restored.add (preset.name);

        // Whatever the user restored counts as offered, so a bank recorded in a lost settings file is not offered
        // again. A failure to record changes nothing the user sees.
        if (! restored.isEmpty())
            recordOffered (restored);

        return restored.size();
    }
}
