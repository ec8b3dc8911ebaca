/*
 * Runs the preset library against a real folder on disk and checks which files it lists, in what
 * order, and what saving, renaming and loading do to the files, the parameter state and the
 * modified flag. A fixture test first puts files into a temporary folder and then calls library(),
 * which builds the processor and thereby starts the first scan, so the order of those two steps
 * decides what the scan can find. From then on the tests compare three views of the same thing:
 * the library's list, the state tree and the files themselves. The atomic file write is also
 * tested directly, without a processor.
 */
#include "presets/AtomicFileWrite.h"
#include "presets/FactoryBank.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{
    // Each test gets an empty preset folder; the processor (and with it the library's first scan) is created
    // only once the test has put the files it needs in place. The factory bank counts as installed and since
    // removed: its own tests are FactoryBankTest's.
    class PresetLibrary : public ::testing::Test
    {
    protected:
        // Declared before the processor and so destroyed after it: the folder is still there while
        // the library shuts down.
        ScopedPresetFolder presetFolder;
        std::unique_ptr<VantaroAudioProcessor> processor;

        // Has to run before the first library() call. Without the record the first scan would add
        // the factory presets, and the exact name lists expected below would no longer match.
        void SetUp() override { ASSERT_TRUE (markFactoryBankOffered()); }

        // The first call in a test is the moment of the first scan. Later calls return the same
        // manager until processor.reset(), after which the next call builds a new processor and
        // scans again. The processor pointer is null until then, so a test calls this before it
        // reads processor directly.
        PresetManager& library()
        {
            if (processor == nullptr)
                processor = std::make_unique<VantaroAudioProcessor>();
            return processor->presetManager;
        }

        // Joined by hand: getChildFile would read a leading "~" as the home folder.
        juce::File file (const juce::String& fileName) const
        {
            return juce::File (presetFolder.folder().getFullPathName() + juce::File::getSeparatorString() + fileName);
        }

        // A preset holding only "size": loading it keeps every other parameter where it is.
        void writePreset (const juce::String& name, bool isBase, float size = 280.0f)
        {
            juce::ValueTree state (StateIds::parameters);
            juce::ValueTree param ("PARAM");
            param.setProperty ("id", "size", nullptr).setProperty ("value", size, nullptr);
            state.appendChild (param, nullptr);
            // A failed ASSERT leaves only this helper, not the calling test, which runs on
            // although it is already marked as failed.
            ASSERT_TRUE (PresetManager::writePresetFile (file (name + ".vantaro"), state, isBase));
        }

        // Edits the parameter's node in the state tree, not the parameter object. Without an undo
        // manager the change leaves no undo step, but the library still counts it as an edit.
        void setSize (float value, juce::UndoManager* undo = nullptr)
        {
            library(); // make sure the processor exists
            processor->apvts.state.getChildWithProperty ("id", "size").setProperty ("value", value, undo);
        }

        juce::StringArray presetFiles() const
        {
            juce::StringArray names;
            for (const auto& f : presetFolder.folder().findChildFiles (juce::File::findFiles, false))
                if (f != getGlobalSettingsFile()) // beside the presets, and no preset
                    names.add (f.getFileName());
            // Sorted ignoring case, so comparisons do not depend on the order in which the file
            // system returns the entries.
            names.sort (true);
            return names;
        }

        static std::unique_ptr<juce::XmlElement> parse (const juce::File& f) { return juce::XmlDocument::parse (f); }
    };
}

TEST_F (PresetLibrary, FirstStartCreatesTheFolderAndAnInitBasePresetAtDefaults)
{
    // Two levels that do not exist yet, so the library has to create the parent folder as well.
    const auto missing = presetFolder.folder().getChildFile ("first/start");
    setTestEnvironmentVariable ("VANTARO_PRESET_DIR", missing.getFullPathName());

    // A real first start: the folder this test made the record for is not this one, so the factory bank
    // arrives beside "Init" (FactoryBankTest checks it); "Init" still leads the list and is current.
    EXPECT_EQ (library().getPresetNames()[0], "Init");
    EXPECT_EQ (library().getNumPresets(), (int) FactoryBank::getPresets().size() + 1);
    EXPECT_EQ (library().getCurrentIndex(), 0);
    EXPECT_TRUE (library().getPreset (0).isBase);

    const auto initFile = missing.getChildFile ("Init.vantaro");
    const auto text = initFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 60);
    EXPECT_TRUE (text.contains ("\r\n")); // the framework's default text format

    const auto xml = parse (initFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VANTARO_PRESET");
    EXPECT_EQ (xml->getStringAttribute ("base"), "1");

    const auto* state = xml->getFirstChildElement();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "PARAMETERS");
    // The live state tree can hold both of these properties, but a preset file must not carry
    // them.
    EXPECT_FALSE (state->hasAttribute (StateIds::uiScalePercent.toString()));
    EXPECT_FALSE (state->hasAttribute (StateIds::currentPreset.toString()));

    int params = 0;
    // Goes by the processor's parameters and not by the entries in the file, so a parameter that
    // the file lacks fails the test.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto* entry = state->getChildByAttribute ("id", ranged->getParameterID());
        ASSERT_NE (entry, nullptr) << ranged->getParameterID();
        // getDefaultValue() is normalised to 0..1 while the file holds real units, hence the
        // conversion: size is stored as 280, not as a fraction.
        EXPECT_FLOAT_EQ ((float) entry->getDoubleAttribute ("value"), ranged->convertFrom0to1 (ranged->getDefaultValue()))
            << ranged->getParameterID();
        ++params;
    }
    EXPECT_EQ (params, processor->getParameters().size());
}

// The fuzzers' processor: its library skips the first scan, so an input's checks of the preset folder see only
// what the input itself did. Until refreshed it reads, creates and writes nothing, a host restore included.
TEST_F (PresetLibrary, WithoutTheFirstScanNothingIsTouchedUntilARefresh)
{
    const auto missing = presetFolder.folder().getChildFile ("not/scanned");
    setTestEnvironmentVariable ("VANTARO_PRESET_DIR", missing.getFullPathName());

    juce::MemoryBlock chunk;
    {
        VantaroAudioProcessor scanned;
        scanned.apvts.state.getChildWithProperty ("id", "size").setProperty ("value", 280.0f, nullptr);
        // Selects Init, which leads the list, so that the saved chunk carries a preset name for
        // the restore to keep.
        scanned.presetManager.setCurrentPreset (0);
        scanned.getStateInformation (chunk);
    }
    // The scanned processor created this folder. With it gone, a folder that turns up before the
    // refresh could only come from the unscanned processor.
    ASSERT_TRUE (missing.deleteRecursively());

    VantaroAudioProcessor unscanned (PresetManager::FirstScan::onRefresh);
    auto& unlisted = unscanned.presetManager;
    EXPECT_EQ (unlisted.getNumPresets(), 0);

    unscanned.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (unscanned.apvts.getRawParameterValue ("size")->load(), 280.0f);
    EXPECT_EQ (unscanned.apvts.state[StateIds::currentPreset].toString(), "Init") << "the restore keeps the name";
    EXPECT_FALSE (missing.exists());

    // The refresh does the postponed scan, which creates the folder and its Init preset.
    unlisted.refresh();
    EXPECT_EQ (unlisted.getPresetNames(), juce::StringArray ("Init"));
    EXPECT_TRUE (missing.getChildFile ("Init.vantaro").existsAsFile());
}

TEST_F (PresetLibrary, BasePresetsComeFirstThenNamesIgnoringCase)
{
    writePreset ("b", false);
    writePreset ("A", false);
    writePreset ("Z", true);

    // Being a base preset outweighs the alphabet: Z leads although its name sorts last, and the
    // other two follow by name, not in the order they were written.
    EXPECT_EQ (library().getPresetNames(), juce::StringArray ("Z", "A", "b"));
    EXPECT_FALSE (file ("Init.vantaro").exists()); // a base preset exists, so none is made
}

TEST_F (PresetLibrary, OnlyWellFormedPresetFilesDirectlyInTheFolderAreListed)
{
    const auto write = [this] (const juce::String& fileName, const juce::String& text)
    {
        ASSERT_TRUE (file (fileName).replaceWithText (text));
    };

    // Written without its XML header because it is embedded in another element, and a declaration
    // may stand only at the very start of a document.
    const auto state = juce::ValueTree (StateIds::parameters).toXmlString (juce::XmlElement::TextFormat().withoutHeader());
    // Valid although written differently: the tag is matched ignoring case, and "yes" counts as
    // true for the base flag.
    write ("lower.vantaro", "<?xml version=\"1.0\"?><vantaro_preset base=\"yes\">" + state + "</vantaro_preset>");
    // Cut off in the middle of a tag, as an interrupted write would leave it, so it does not
    // parse.
    write ("damaged.vantaro", "<?xml version=\"1.0\"?><VANTARO_PRESET base=\"0\"><PARAMETERS stateVersion=\"1\"><PA");
    write ("foreign.vantaro", "<?xml version=\"1.0\"?><SOMETHING_ELSE base=\"1\">" + state + "</SOMETHING_ELSE>");
    // The right outer tag is not enough: the element inside has to be a parameter state.
    write ("notAState.vantaro", "<?xml version=\"1.0\"?><VANTARO_PRESET base=\"1\"><JUNK/></VANTARO_PRESET>");
    write ("empty.vantaro", "");
    write ("other.txt", "<VANTARO_PRESET base=\"1\">" + state + "</VANTARO_PRESET>");
    // The content is complete, so only the ending keeps this leftover temporary out of the list.
    write ("Crashed.vantaro.1a2b-.tmp", "<VANTARO_PRESET base=\"1\">" + state + "</VANTARO_PRESET>");
    file ("sub").createDirectory();
    ASSERT_TRUE (file ("sub/nested.vantaro").replaceWithText ("<VANTARO_PRESET base=\"1\">" + state + "</VANTARO_PRESET>"));

    EXPECT_EQ (library().getPresetNames(), juce::StringArray ("lower"));
    EXPECT_TRUE (library().getPreset (0).isBase);
}

TEST_F (PresetLibrary, SavingCleansTheNameKeepsItInTheFolderAndSelectsIt)
{
    // A null expectedName means that the save must do nothing. Otherwise outer spaces are trimmed
    // and illegal characters dropped, not replaced: "a/b:c" becomes "abc".
    const struct { const char* typed; const char* expectedName; } cases[] = {
        { "  Pad  ", "Pad" },
        { "a/b:c", "abc" },
        { "~home", "~home" },     // a leading tilde would otherwise be read as the home folder
        { "..", nullptr },        // "..vantaro" would be a hidden file
        { "  #?*  ", nullptr },   // nothing legal left: nothing happens
        { "", nullptr },
    };

    auto size = 500.0f;

    for (const auto& c : cases)
    {
        // Each case needs a new value (510, 520 and so on), because setting a tree property to the
        // value it already has reports no change and would not mark the library as modified.
        setSize (size += 10.0f);
        ASSERT_TRUE (library().isModified());
        // Taken once the library exists, so Init.vantaro is already in it and a successful save
        // accounts for exactly one more file.
        const auto before = presetFiles();

        library().savePreset (c.typed);

        if (c.expectedName == nullptr)
        {
            EXPECT_EQ (presetFiles(), before) << "typed \"" << c.typed << "\"";
            EXPECT_TRUE (library().isModified()) << "typed \"" << c.typed << "\"";
            continue;
        }

        const auto expectedFile = file (juce::String (c.expectedName) + ".vantaro");
        EXPECT_TRUE (expectedFile.existsAsFile()) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (presetFiles().size(), before.size() + 1) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (library().getPreset (library().getCurrentIndex()).name, juce::String (c.expectedName));
        EXPECT_EQ (processor->apvts.state[StateIds::currentPreset].toString(), juce::String (c.expectedName));
        EXPECT_FALSE (library().isModified());
    }
}

TEST_F (PresetLibrary, SavingOverABasePresetKeepsItBase)
{
    // The second spelling differs only in case and must still mean the existing preset: the list
    // gets no second entry and the file stays Init.vantaro.
    for (const auto* name : { "Init", "init" })
    {
        setSize (640.0f);
        library().savePreset (name);

        const auto xml = parse (file ("Init.vantaro"));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("base"), "1") << name;
        EXPECT_FLOAT_EQ ((float) xml->getFirstChildElement()->getChildByAttribute ("id", "size")->getDoubleAttribute ("value"), 640.0f);
        EXPECT_EQ (library().getPresetNames(), juce::StringArray ("Init")) << name;
    }
}

TEST_F (PresetLibrary, AFailedSaveIsNotTakenForASave)
{
    // Leaves Echo selected and unmodified. The edit after it raises the flag, so a failed save
    // that cleared the flag or moved the selection would show.
    library().savePreset ("Echo");
    setSize (700.0f);
    // A folder holding a file: the write can neither rename over it nor remove it.
    ASSERT_TRUE (file ("Blocked.vantaro").createDirectory());
    ASSERT_TRUE (file ("Blocked.vantaro/inside").replaceWithText ("x"));
    const auto current = library().getCurrentIndex();

    library().savePreset ("Blocked");

    EXPECT_TRUE (library().isModified());
    EXPECT_EQ (library().getCurrentIndex(), current);
    EXPECT_EQ (processor->apvts.state[StateIds::currentPreset].toString(), "Echo");
    // presetFiles() skips folders, which is why Blocked.vantaro is not expected here.
    EXPECT_EQ (presetFiles(), juce::StringArray ("Echo.vantaro", "Init.vantaro")); // and no temporary left behind
    EXPECT_TRUE (file ("Blocked.vantaro/inside").existsAsFile());
}

TEST_F (PresetLibrary, RenamingNeverOverwritesAFile)
{
    writePreset ("Dust", false, 300.0f);
    writePreset ("Echo", false, 400.0f);
    ASSERT_TRUE (file ("Ghost.vantaro").replaceWithText ("not a preset, but someone's file"));
    library().loadPreset (library().indexOf ("Dust"));

    // The cases build on each other, since each renames the preset the last one left: Dust stays
    // Dust, then becomes Echo 2, then Ghost 2.
    const struct { const char* typed; const char* expectedName; } cases[] = {
        { "dust", "Dust" },       // only the case differs: nothing happens
        { "Echo", "Echo 2" },     // taken by a listed preset
        { "Ghost", "Ghost 2" },   // taken by a file the library does not list
    };

    for (const auto& c : cases)
    {
        // Read anew each time because a rename can move the preset in the sorted list: Dust is at
        // 1 in Init, Dust, Echo, but as Echo 2 it is at 2, behind Echo.
        const auto index = library().getCurrentIndex();
        library().renamePreset (index, c.typed);

        EXPECT_EQ (library().getPreset (library().getCurrentIndex()).name, juce::String (c.expectedName)) << c.typed;
        EXPECT_EQ (processor->apvts.state[StateIds::currentPreset].toString(), juce::String (c.expectedName)) << c.typed;
        EXPECT_TRUE (file (juce::String (c.expectedName) + ".vantaro").existsAsFile()) << c.typed;
    }

    EXPECT_EQ (library().getPresetNames(), juce::StringArray ("Init", "Echo", "Ghost 2"));
    EXPECT_EQ (file ("Ghost.vantaro").loadFileAsString(), "not a preset, but someone's file");
    // The two sizes tell the files apart: Echo still holds its own 400, and Ghost 2 holds the 300
    // that was written as Dust.
    EXPECT_FLOAT_EQ ((float) parse (file ("Echo.vantaro"))->getFirstChildElement()->getChildByAttribute ("id", "size")->getDoubleAttribute ("value"), 400.0f);
    EXPECT_FLOAT_EQ ((float) parse (file ("Ghost 2.vantaro"))->getFirstChildElement()->getChildByAttribute ("id", "size")->getDoubleAttribute ("value"), 300.0f);
}

TEST_F (PresetLibrary, AUsersOwnInitIsNeverOverwrittenByTheBasePreset)
{
    writePreset ("Init", false, 900.0f);
    const auto before = file ("Init.vantaro").loadFileAsString();

    // The user's Init is not a base preset, so the library still has to make one. The name is
    // taken, so it becomes Init 2, and as a base preset it sorts before Init.
    EXPECT_EQ (library().getPresetNames(), juce::StringArray ("Init 2", "Init"));
    EXPECT_TRUE (library().getPreset (0).isBase);
    EXPECT_EQ (file ("Init.vantaro").loadFileAsString(), before);
}

TEST_F (PresetLibrary, ModifiedRisesOnceOnTheFirstRealEdit)
{
    writePreset ("Dust", false);
    int notifications = 0;
    library().onPresetStateChanged = [&notifications] { ++notifications; };
    library().loadPreset (library().indexOf ("Dust"));
    ASSERT_FALSE (library().isModified());
    // Loading may notify as well, so counting starts only after it.
    notifications = 0;

    processor->apvts.state.setProperty (StateIds::uiScalePercent, 175.0, nullptr);
    EXPECT_FALSE (library().isModified());
    EXPECT_EQ (notifications, 0);

    setSize (510.0f, &processor->undoManager);
    EXPECT_TRUE (library().isModified());
    EXPECT_EQ (notifications, 1);

    // The flag is already up, so neither another value nor a new node may notify again.
    setSize (520.0f, &processor->undoManager);
    processor->apvts.state.getOrCreateChildWithName (StateIds::modMatrix, nullptr);
    EXPECT_EQ (notifications, 1);

    // Saving lowers the flag, so the next edit can raise it again. That edit needs a different
    // node: modMatrix already exists by now, and asking for it would add nothing.
    library().savePreset ("Dust");
    notifications = 0;
    processor->apvts.state.getOrCreateChildWithName (StateIds::randomSteps, nullptr); // a node added is an edit too
    EXPECT_TRUE (library().isModified());
    EXPECT_EQ (notifications, 1);
}

TEST_F (PresetLibrary, LoadingAVanishedPresetChangesNothingButTheList)
{
    writePreset ("Dust", false, 300.0f);
    // Looked up while the file still exists, so the load below goes through an index whose file
    // has since gone.
    const auto dust = library().indexOf ("Dust");
    setSize (800.0f);
    ASSERT_TRUE (file ("Dust.vantaro").deleteFile());

    EXPECT_EQ (library().loadPreset (dust), PresetManager::LoadResult::fileGone);

    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue ("size")->load(), 800.0f);
    EXPECT_TRUE (library().isModified());
    EXPECT_EQ (library().getCurrentIndex(), 0);
    EXPECT_EQ (library().indexOf ("Dust"), -1) << "the list no longer offers it";
}

TEST (AtomicFileWrite, AnAbandonedWriteLeavesTheOldFileIntactAndNoTemporary)
{
    ScopedPresetFolder scratch;
    const auto target = scratch.folder().getChildFile ("Keep.vantaro");
    ASSERT_TRUE (target.replaceWithText ("old content"));

    // Returning false tells the writer to give up: what was written so far must not reach the
    // target, and the temporary has to go.
    const auto abandoned = writeFileAtomically (target, [] (juce::OutputStream& out)
    {
        out << "half of the new cont"; // the host dies here
        return false;
    });

    EXPECT_FALSE (abandoned);
    EXPECT_EQ (target.loadFileAsString(), "old content");
    // The target alone makes one; a temporary left behind would make two.
    EXPECT_EQ (scratch.folder().getNumberOfChildFiles (juce::File::findFiles), 1);

    EXPECT_TRUE (writeFileAtomically (target, [] (juce::OutputStream& out) { out << "new content"; return true; }));
    EXPECT_EQ (target.loadFileAsString(), "new content");
    EXPECT_EQ (scratch.folder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PresetLibrary, AUsersInitIsNeverOverwrittenEvenWhenEveryNumberedNameIsTaken)
{
    // Written plainly rather than through the library: a thousand synced writes would only slow the test.
    const auto text = [] (int size)
    {
        return "<?xml version=\"1.0\"?><VANTARO_PRESET base=\"0\"><PARAMETERS><PARAM id=\"size\" value=\""
               + juce::String (size) + "\"/></PARAMETERS></VANTARO_PRESET>";
    };

    for (int n = 1; n <= 999; ++n)
    {
        const auto name = n == 1 ? juce::String ("Init") : "Init " + juce::String (n);
        // The stream is a temporary object, closed at the end of this statement, so the text is on
        // disk before the library reads it. The number marks each file: Init holds 101 and Init
        // 999 holds 1099.
        std::ofstream (file (name + ".vantaro").getFullPathName().toStdString()) << text (100 + n);
    }

    EXPECT_EQ (library().getNumPresets(), 999);
    EXPECT_FALSE (library().getPreset (0).isBase); // none could be written, so none is listed
    EXPECT_EQ (file ("Init.vantaro").loadFileAsString(), text (101));
    EXPECT_EQ (file ("Init 999.vantaro").loadFileAsString(), text (1099));
    EXPECT_EQ (presetFiles().size(), 999);
}

TEST_F (PresetLibrary, ALocationThatCannotHoldPresetsListsNone)
{
    const auto notAFolder = file ("just a file");
    ASSERT_TRUE (notAFolder.replaceWithText ("someone's notes"));

    // Two ways to fail: the location is itself a file, or it lies below one and so cannot be
    // created as a folder.
    for (const auto& location : { notAFolder, notAFolder.getChildFile ("below a file") })
    {
        setTestEnvironmentVariable ("VANTARO_PRESET_DIR", location.getFullPathName());
        // Dropped after the variable is set, so the next library() call builds a processor that
        // looks at the new location.
        processor.reset();

        EXPECT_EQ (library().getNumPresets(), 0) << location.getFullPathName();
        library().loadPreset (0); // nothing to load, nothing happens
        EXPECT_FALSE (library().savePreset ("Pad"));
        EXPECT_EQ (library().getNumPresets(), 0);
    }

    EXPECT_EQ (notAFolder.loadFileAsString(), "someone's notes");
}

TEST_F (PresetLibrary, ANameBeginningWithATildeIsListedAndLoads)
{
    writePreset ("~x", false, 333.0f);

    ASSERT_EQ (library().getPresetNames(), juce::StringArray ("Init", "~x"));
    library().loadPreset (library().indexOf ("~x"));
    // Only the file in the preset folder holds 333, so the load did not take the tilde for a home
    // folder.
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue ("size")->load(), 333.0f);
}

TEST_F (PresetLibrary, SavingUnderTheNameOfAFileTheListDoesNotShowLeavesTheFileAlone)
{
    ASSERT_TRUE (file ("Ghost.vantaro").replaceWithText ("not a preset, but someone's file"));

    // A real preset, but too large to be listed.
    juce::String padding;
    // 1100 * 1024 gives 1,126,400 spaces. They stand between elements, so the file stays a
    // well-formed preset and only its size keeps it out of the list.
    padding = padding.paddedRight (' ', 1100 * 1024);
    ASSERT_TRUE (file ("Huge.vantaro").replaceWithText ("<VANTARO_PRESET base=\"0\"><PARAMETERS/>" + padding + "</VANTARO_PRESET>"));
    const auto huge = file ("Huge.vantaro").getSize();

    ASSERT_EQ (library().getPresetNames(), juce::StringArray ("Init"));
    setSize (610.0f);

    // Renaming steps aside to a numbered name such as Ghost 2, but saving refuses a name held by
    // an unlisted file, and the edit stays unsaved.
    for (const auto* name : { "Ghost", "Huge" })
    {
        EXPECT_FALSE (library().savePreset (name)) << name;
        EXPECT_TRUE (library().isModified()) << name;
    }

    EXPECT_EQ (file ("Ghost.vantaro").loadFileAsString(), "not a preset, but someone's file");
    EXPECT_EQ (file ("Huge.vantaro").getSize(), huge);
    EXPECT_EQ (library().getPresetNames(), juce::StringArray ("Init"));
}
