#include "presets/GlobalSettings.h"

#include "presets/StorageLocations.h"
#include "presets/XmlInputLimits.h"

namespace
{
    constexpr const char* settingsFileSuffix = ".settings";

    juce::PropertiesFile::Options settingsOptions()
    {
        // The file is always opened by its explicit path; the naming options only complete the record.
        juce::PropertiesFile::Options options;
        options.applicationName = StorageLocations::productFolderName;
        options.filenameSuffix = settingsFileSuffix;
        options.folderName = juce::String (StorageLocations::vendorFolderName) + "/" + StorageLocations::productFolderName;
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }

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
}

juce::File getSettingsFolder()
{
    const auto overridden = StorageLocations::getPresetDirOverride();
    return overridden != juce::File() ? overridden : StorageLocations::getVendorProductFolder();
}

bool isRefusedSettingsFile (const juce::File& file)
{
    return XmlInputLimits::isHostileFile (file) || isInABinaryForm (file);
}

juce::File getGlobalSettingsFile()
{
    return getSettingsFolder().getChildFile (juce::String (StorageLocations::productFolderName) + settingsFileSuffix);
}

std::unique_ptr<juce::PropertiesFile> openGlobalSettings()
{
    const auto file = getGlobalSettingsFile();

    // The framework parses the file as soon as it is opened. One it could not parse safely reads as missing,
    // and is never saved over: an object with no file and saving switched off stands in for it, so every key
    // reads its default and every write fails, leaving the file alone.
    if (isRefusedSettingsFile (file))
    {
        auto options = settingsOptions();
        options.doNotSave = true;
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    file.getParentDirectory().createDirectory();

    // PropertiesFile saves through XmlElement::writeTo (File), which writes a temporary sibling and renames it
    // over the file, so an interrupted save never leaves a half-written settings file.
    return std::make_unique<juce::PropertiesFile> (file, settingsOptions());
}

double readWindowSizeGlobal()
{
    return openGlobalSettings()->getDoubleValue (SettingsKeys::windowSizeGlobal, GlobalSettingsDefaults::windowSizePercent);
}

bool readStfuOnLoadGlobal()
{
    return openGlobalSettings()->getBoolValue (SettingsKeys::stfuOnLoadGlobal, GlobalSettingsDefaults::stfuOnLoad);
}

bool writeGlobalSettings (double windowSizePercent, bool stfuOnLoad)
{
    auto settings = openGlobalSettings();
    settings->setValue (SettingsKeys::windowSizeGlobal, windowSizePercent);
    settings->setValue (SettingsKeys::stfuOnLoadGlobal, stfuOnLoad);
    return settings->saveIfNeeded();
}
