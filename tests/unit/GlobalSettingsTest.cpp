/*
 * Checks the reading and writing of the global settings against real files on disk, and the choice
 * of folder they live in. The fixture gives a test a temporary folder and a helper that writes
 * settings XML without the plug-in's own writer, so a test can start from content that writer
 * would not produce. A test then calls the readers and writers, which take no path, and compares
 * the returned values or the file left behind. The folder is chosen through an environment
 * variable, which is state shared by the whole process: the last two tests change it, and the
 * final one, which has no fixture, puts it back itself.
 */
#include "presets/FactoryBank.h"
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
        // The settings functions take no path, so this member must exist before a test calls one
        // of them; it is what makes them work on the test's folder. GoogleTest builds a new
        // fixture for each test, so no settings file carries over.
        ScopedPresetFolder presetFolder;

        // The file name is spelled out here instead of asking getGlobalSettingsFile(), so a
        // changed name or place in the plug-in makes these tests fail.
        juce::File settingsFile() const { return presetFolder.folder().getChildFile ("Vantaro.settings"); }

        // Replaces the whole file with one VALUE element per pair. Values go in as raw text, which
        // allows forms such as "true" or an empty string.
        void writeRawSettings (std::initializer_list<std::pair<const char*, const char*>> values)
        {
            juce::XmlElement root ("PROPERTIES");
            for (const auto& [name, val] : values)
            {
                // The new element belongs to root, which deletes it, so the pointer is valid only
                // while root lives.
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
    // Checked after both reads, so a reader that creates the file as a side effect is caught.
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (GlobalSettings, StoredFlagIsTrueOnlyWhenItReadsAsANonZeroNumber)
{
    // "true" gives false because the text is read as a number: it has no leading digits and counts
    // as 0, while "2" is non-zero and counts as true.
    const struct { const char* stored; bool expected; } cases[] = {
        { "0", false }, { "1", true }, { "2", true }, { "true", false }, { "", false },
    };

    for (const auto& c : cases)
    {
        // The file is replaced on each round, so the readers must go back to the disk; a value
        // cached from the round before would fail the next case.
        writeRawSettings ({ { SettingsKeys::stfuOnLoadGlobal, c.stored } });
        EXPECT_EQ (readStfuOnLoadGlobal(), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F (GlobalSettings, WritingLandsBesideThePresetsAndKeepsOtherKeys)
{
    writeRawSettings ({ { "someoneElsesKey", "keep me" }, { SettingsKeys::windowSizeGlobal, "80.0" } });
    ASSERT_DOUBLE_EQ (readWindowSizeGlobal(), 80.0);

    // Both arguments differ from what would be read without this write (80 from the file, true as
    // the flag's default), so neither check below can pass on an old value.
    ASSERT_TRUE (writeGlobalSettings (125.0, false));

    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 125.0);
    EXPECT_FALSE (readStfuOnLoadGlobal());

    const auto xml = juce::XmlDocument::parse (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto* other = xml->getChildByAttribute ("name", "someoneElsesKey");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("val"), "keep me");
    // The flag has to be stored as a number, since the reader turns the word "true" into false.
    EXPECT_EQ (xml->getChildByAttribute ("name", SettingsKeys::stfuOnLoadGlobal)->getStringAttribute ("val"), "0");

    // The write went through a temporary that was renamed into place: nothing else is left in the folder.
    EXPECT_EQ (presetFolder.folder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

// The file is written by our own code now, but exactly as the framework's properties file wrote it: a file saved
// by any earlier version reads the same, and so does ours there.
TEST_F (GlobalSettings, TheFileIsWrittenByteForByteAsTheFrameworkWritesIt)
{
    // The order of these three steps matters: comparing bytes also compares the order of the
    // entries, and the reference below sets its keys in the same sequence.
    writeRawSettings ({ { "someoneElsesKey", "keep me" }, { SettingsKeys::windowSizeGlobal, "80.0" } });
    ASSERT_TRUE (writeGlobalSettings (125.0, false));
    ASSERT_TRUE (FactoryBank::recordOffered ({ "Basalt", "Glass Rain" }));

    const auto reference = createFreshTestFolder ("settings-reference-").getChildFile ("Vantaro.settings");
    {
        // A negative delay turns off the timed save, so the reference file is written by the
        // explicit save(). The block ends the object's life before the file is read and its folder
        // deleted.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile framework (reference, options);
        framework.setValue ("someoneElsesKey", "keep me");
        framework.setValue (SettingsKeys::windowSizeGlobal, 125.0);
        framework.setValue (SettingsKeys::stfuOnLoadGlobal, false);
        // The offered names are kept as one string joined with "|", so two names make a single
        // entry.
        framework.setValue (SettingsKeys::factoryPresetsOffered, "Basalt|Glass Rain");
        ASSERT_TRUE (framework.save());
    }

    juce::MemoryBlock ours, theirs;
    settingsFile().loadFileAsData (ours);
    reference.loadFileAsData (theirs);
    EXPECT_EQ (ours.toString(), theirs.toString());
    reference.getParentDirectory().deleteRecursively();
}

// A value this plug-in did not set goes back exactly as it came: escaped markup stays text (the framework parsed
// it as XML on every save, and an instruction in it looped its parser for ever), an element stays that element.
// The file itself may come in UTF-16, as an editor may have saved it.
TEST_F (GlobalSettings, ValuesWeDidNotSetGoBackAsTheyCameAndAreNeverParsed)
{
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"markup\" val=\"&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;\"/>\n"
                              "  <VALUE name=\"element\"><list><item n=\"1\"/></list></VALUE>\n"
                              "  <VALUE name=\"windowSizeGlobal\" val=\"80\"/>\n</PROPERTIES>\n";
    juce::MemoryOutputStream utf16;
    // The stream writes the low byte first, so 0xfeff lands as FF FE, the mark of little-endian
    // UTF-16; the units that follow have the same byte order.
    utf16.writeShort ((short) 0xfeff);
    for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        utf16.writeShort ((short) *unit);
    ASSERT_TRUE (settingsFile().replaceWithData (utf16.getData(), utf16.getDataSize()));

    // Reading 80 and not the default 100 proves that the UTF-16 file was understood before it is
    // rewritten.
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 80.0);
    ASSERT_TRUE (writeGlobalSettings (125.0, false));

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    const auto* markup = xml->getChildByAttribute ("name", "markup");
    const auto* element = xml->getChildByAttribute ("name", "element");
    ASSERT_TRUE (markup != nullptr && element != nullptr);
    // Parsing removes one level of escaping, so the value is equal to the original text only if
    // the writer escaped it exactly once.
    EXPECT_EQ (markup->getStringAttribute ("val"), "<a><?p?>t</a>");
    EXPECT_EQ (markup->getNumChildElements(), 0);
    ASSERT_NE (element->getChildByName ("list"), nullptr);
    EXPECT_EQ (element->getChildByName ("list")->getChildByName ("item")->getIntAttribute ("n"), 1);
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 125.0);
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
            // The inner block matters: the stream trims the memory block to its final size when it
            // is destroyed, and pairs is used right after.
            juce::MemoryOutputStream out (pairs, false);
            out.writeInt (1);
            out.writeString (SettingsKeys::windowSizeGlobal);
            out.writeString (value);
        }

        juce::MemoryOutputStream file;
        file.writeInt ((int) juce::ByteOrder::makeInt (compressed ? 'C' : 'P', 'R', compressed ? 'P' : 'O', 'P'));

        // The compressor is a temporary, so it is destroyed at the end of this statement and
        // flushes its remaining output before the block is returned.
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
        // Writing must report failure here; a writer that took the unreadable file for a missing
        // one would replace it and lose its content.
        EXPECT_FALSE (writeGlobalSettings (150.0, false)) << c.form;

        juce::MemoryBlock after;
        settingsFile().loadFileAsData (after);
        EXPECT_TRUE (after == c.content) << c.form << ": the file was changed";
    }
}

TEST_F (GlobalSettings, FirstWriteCreatesTheFileInTheFolderTheVariableNames)
{
    const auto nested = presetFolder.folder().getChildFile ("not/yet/there");
    // From here on the fixture's settingsFile() still names the old folder, so the checks build
    // their path from nested. None of its three levels exists yet, and the write has to create
    // them.
    setTestEnvironmentVariable (StorageLocations::presetDirVariable, nested.getFullPathName());

    ASSERT_TRUE (writeGlobalSettings (150.0, true));

    EXPECT_TRUE (nested.getChildFile ("Vantaro.settings").existsAsFile());
    EXPECT_EQ (getSettingsFolder(), nested);
}

TEST (StorageLocations, AnEmptyOrMissingVariableMeansTheUsersApplicationDataFolder)
{
    // Only paths are compared here: nothing may be created in the real user folder.
    const auto vendorFolder = platform::getRoamingAppDataFolder().getChildFile ("Drusk").getChildFile ("Vantaro");
    // A missing variable comes back as an empty string, and is later restored as an empty one; the
    // loop checks that both lead to the same folders.
    const auto previous = juce::SystemStats::getEnvironmentVariable (StorageLocations::presetDirVariable, {});

    for (const auto unset : { false, true })
    {
        if (unset)
            unsetTestEnvironmentVariable (StorageLocations::presetDirVariable);
        else
            setTestEnvironmentVariable (StorageLocations::presetDirVariable, "");

        // These checks are non-fatal, so a mismatch still lets the test reach the line that
        // restores the variable.
        EXPECT_EQ (getSettingsFolder(), vendorFolder) << (unset ? "unset" : "empty");
        EXPECT_EQ (getGlobalSettingsFile(), vendorFolder.getChildFile ("Vantaro.settings"));
        // In the default location the presets sit one level below the settings file, whereas a
        // folder named by the variable holds both side by side.
        EXPECT_EQ (PresetManager::getPresetFolder(), vendorFolder.getChildFile ("Presets")) << (unset ? "unset" : "empty");
    }

    setTestEnvironmentVariable (StorageLocations::presetDirVariable, previous);
}
