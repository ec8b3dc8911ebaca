#include "presets/GlobalSettings.h"
#include "presets/PresetManager.h"
#include "presets/StorageLocations.h"
#include "platform/Platform.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

namespace
{
    class GlobalSettings : public ::testing::Test
    {
    protected:
        ScopedPresetFolder presetFolder;

        juce::File settingsFile() const { return presetFolder.folder().getChildFile ("Vantaro.settings"); }

        void writeRawSettings (std::initializer_list<std::pair<const char*, const char*>> values)
        {
            juce::XmlElement root ("PROPERTIES");
            for (const auto& [name, val] : values)
            {
                auto* e = root.createNewChildElement ("VALUE");
                e->setAttribute ("name", name);
                e->setAttribute ("val", val);
            }
            ASSERT_TRUE (root.writeTo (settingsFile()));
        }
    };
}

TEST_F (GlobalSettings, WithoutAFileEveryKeyReadsItsDefaultAndNothingIsWritten)
{
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 100.0);
    EXPECT_TRUE (readStfuOnLoadGlobal());
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (GlobalSettings, StoredFlagIsTrueOnlyWhenItReadsAsANonZeroNumber)
{
    const struct { const char* stored; bool expected; } cases[] = {
        { "0", false }, { "1", true }, { "2", true }, { "true", false }, { "", false },
    };

    for (const auto& c : cases)
    {
        writeRawSettings ({ { SettingsKeys::stfuOnLoadGlobal, c.stored } });
        EXPECT_EQ (readStfuOnLoadGlobal(), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F (GlobalSettings, WritingLandsBesideThePresetsAndKeepsOtherKeys)
{
    writeRawSettings ({ { "someoneElsesKey", "keep me" }, { SettingsKeys::windowSizeGlobal, "80.0" } });
    ASSERT_DOUBLE_EQ (readWindowSizeGlobal(), 80.0);

    ASSERT_TRUE (writeGlobalSettings (125.0, false));

    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 125.0);
    EXPECT_FALSE (readStfuOnLoadGlobal());

    const auto xml = juce::XmlDocument::parse (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto* other = xml->getChildByAttribute ("name", "someoneElsesKey");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("val"), "keep me");
    EXPECT_EQ (xml->getChildByAttribute ("name", SettingsKeys::stfuOnLoadGlobal)->getStringAttribute ("val"), "0");

    // The write went through a temporary that was renamed into place: nothing else is left in the folder.
    EXPECT_EQ (presetFolder.folder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (GlobalSettings, TheFrameworksBinaryFormsReadAsMissingAndAreLeftAlone)
{
    // The framework reads two binary forms besides the XML we write: "PROP" with name/value string pairs, and
    // "CPRP" with the same gzip-compressed, which expands without bound (the last case: 16 kB on disk, 16 MB
    // read). Both would hand back the 150 stored in them.
    const auto binaryFile = [] (bool compressed, const juce::String& value)
    {
        juce::MemoryBlock pairs;
        {
            juce::MemoryOutputStream out (pairs, false);
            out.writeInt (1);
            out.writeString (SettingsKeys::windowSizeGlobal);
            out.writeString (value);
        }

        juce::MemoryOutputStream file;
        file.writeInt ((int) juce::ByteOrder::makeInt (compressed ? 'C' : 'P', 'R', compressed ? 'P' : 'O', 'P'));

        if (compressed)
            juce::GZIPCompressorOutputStream (file, 9).write (pairs.getData(), pairs.getSize());
        else
            file.write (pairs.getData(), pairs.getSize());

        return file.getMemoryBlock();
    };

    const struct { const char* form; juce::MemoryBlock content; } cases[] = {
        { "plain", binaryFile (false, "150") },
        { "compressed", binaryFile (true, "150") },
        { "compressed, expanding past the size limit", binaryFile (true, "150" + juce::String::repeatedString (" ", 16 << 20)) },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (settingsFile().replaceWithData (c.content.getData(), c.content.getSize()));

        EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), GlobalSettingsDefaults::windowSizePercent) << c.form;
        EXPECT_EQ (readStfuOnLoadGlobal(), GlobalSettingsDefaults::stfuOnLoad) << c.form;
        EXPECT_FALSE (writeGlobalSettings (150.0, false)) << c.form;

        juce::MemoryBlock after;
        settingsFile().loadFileAsData (after);
        EXPECT_TRUE (after == c.content) << c.form << ": the file was changed";
    }
}

TEST_F (GlobalSettings, FirstWriteCreatesTheFileInTheFolderTheVariableNames)
{
    const auto nested = presetFolder.folder().getChildFile ("not/yet/there");
    setTestEnvironmentVariable (StorageLocations::presetDirVariable, nested.getFullPathName());

    ASSERT_TRUE (writeGlobalSettings (150.0, true));

    EXPECT_TRUE (nested.getChildFile ("Vantaro.settings").existsAsFile());
    EXPECT_EQ (getSettingsFolder(), nested);
}

TEST (StorageLocations, AnEmptyOrMissingVariableMeansTheUsersApplicationDataFolder)
{
    // Only paths are compared here: nothing may be created in the real user folder.
    const auto vendorFolder = platform::getRoamingAppDataFolder().getChildFile ("Drusk").getChildFile ("Vantaro");
    const auto previous = juce::SystemStats::getEnvironmentVariable (StorageLocations::presetDirVariable, {});

    for (const auto unset : { false, true })
    {
        if (unset)
            unsetTestEnvironmentVariable (StorageLocations::presetDirVariable);
        else
            setTestEnvironmentVariable (StorageLocations::presetDirVariable, "");

        EXPECT_EQ (getSettingsFolder(), vendorFolder) << (unset ? "unset" : "empty");
        EXPECT_EQ (getGlobalSettingsFile(), vendorFolder.getChildFile ("Vantaro.settings"));
        EXPECT_EQ (PresetManager::getPresetFolder(), vendorFolder.getChildFile ("Presets")) << (unset ? "unset" : "empty");
    }

    setTestEnvironmentVariable (StorageLocations::presetDirVariable, previous);
}
