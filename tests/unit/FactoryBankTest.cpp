// The factory bank: its files are what its design builds, it installs into real preset folders without ever
// overwriting or bringing back what the user changed, and every preset restores as itself.

#include "presets/FactoryBank.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/TemporaryPresetFolder.h"
#include "tools/vantaro-bank/FactoryBankDesign.h"
#include "tools/vantaro-bank/FactoryPresetBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    juce::MemoryBlock bytesOf (const FactoryBank::Preset& preset)
    {
        return { preset.data, preset.size };
    }

    juce::StringArray bankNames()
    {
        juce::StringArray names;
        for (const auto& preset : FactoryBank::getPresets())
            names.add (preset.name);
        return names;
    }

    class FactoryBankInstall : public ::testing::Test
    {
    protected:
        ScopedPresetFolder presetFolder;

        // In the folder the instances use now (a test may point them at another of its own).
        juce::File file (const juce::String& name) const
        {
            return PresetManager::getPresetFile (name);
        }

        // One instance starting up in the folder, as a host opening a project does.
        std::unique_ptr<VantaroAudioProcessor> startInstance() const
        {
            return std::make_unique<VantaroAudioProcessor>();
        }

        void writeUserPreset (const juce::String& name, float size, bool isBase = false) const
        {
            juce::ValueTree state (StateIds::parameters);
            state.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "size", nullptr).setProperty ("value", size, nullptr), nullptr);
            ASSERT_TRUE (PresetManager::writePresetFile (file (name), state, isBase));
        }

        juce::StringArray presetFilesOnDisk() const
        {
            juce::StringArray names;
            for (const auto& f : PresetManager::getPresetFolder().findChildFiles (juce::File::findFiles, false, PresetFileFormat::wildcard))
                names.add (f.getFileNameWithoutExtension());
            names.sort (true);
            return names;
        }
    };
}

TEST (FactoryBankContent, FilesAreWhatTheDesignBuildsAndTheBankIsWhole)
{
    // The embedded files are the ones under resources/presets: rebuilding each from its design through the
    // plug-in's code must give the same bytes, or the committed bank is stale (run build/test/tools/vantaro-bank).
    const auto& designs = FactoryBankDesign::bank();
    ASSERT_EQ (FactoryBank::getPresets().size(), designs.size());
    EXPECT_GE (designs.size(), 24u);
    EXPECT_LE (designs.size(), 32u);

    int withLfos = 0;

    for (const auto& design : designs)
    {
        SCOPED_TRACE (design.name);
        const auto* shipped = FactoryBank::findPreset (design.name);
        ASSERT_NE (shipped, nullptr);
        EXPECT_EQ (buildFactoryPresetFile (design), bytesOf (*shipped));
        EXPECT_FALSE (juce::String (design.name).equalsIgnoreCase (PresetFileFormat::initPresetName));
        EXPECT_TRUE (PresetManager::isUsablePresetName (PresetManager::cleanPresetName (design.name)));
        withLfos += design.assignments.empty() ? 0 : 1;
    }

    EXPECT_GE (withLfos * 2, (int) designs.size()) << "at least half the bank moves with its LFOs";
}

TEST_F (FactoryBankInstall, AnEmptyFolderGetsInitAndTheWholeBankAsBasePresets)
{
    const auto instance = startInstance();
    const auto& library = instance->presetManager;

    juce::StringArray expected = bankNames();
    expected.add (PresetFileFormat::initPresetName);
    expected.sort (true);
    EXPECT_EQ (presetFilesOnDisk(), expected);
    EXPECT_EQ (library.getNumPresets(), expected.size());

    for (int i = 0; i < library.getNumPresets(); ++i)
        EXPECT_TRUE (library.getPreset (i).isBase) << library.getPreset (i).name;

    for (const auto& preset : FactoryBank::getPresets())
        EXPECT_EQ (bytesOf (file (preset.name)), bytesOf (preset)) << preset.name;

    // "Init" is what it always was: byte for byte the file a start writes into a folder without the bank,
    // first in the list, and the current preset.
    const auto initBytes = bytesOf (file (PresetFileFormat::initPresetName));
    {
        const ScopedPresetFolder withoutBank;
        ASSERT_TRUE (markFactoryBankOffered());
        startInstance();
        EXPECT_EQ (initBytes, bytesOf (file (PresetFileFormat::initPresetName)));
    }
    EXPECT_EQ (library.getCurrentIndex(), 0);
    EXPECT_EQ (library.getPreset (0).name, PresetFileFormat::initPresetName);

    // A second instance, or the next start, writes nothing more.
    const auto modified = file ("Glass Rain").getLastModificationTime();
    const auto second = startInstance();
    EXPECT_EQ (presetFilesOnDisk(), expected);
    EXPECT_EQ (file ("Glass Rain").getLastModificationTime(), modified);
}

TEST_F (FactoryBankInstall, InitKeepsItsOldRuleAsIfTheBankWereNotThere)
{
    // Without the bank, "Init" was written whenever the folder held no base preset, and the only base preset
    // led the list, so a new instance, a delete or an unknown project preset fell back onto it. The factory
    // presets are base presets too: they must change none of that.
    struct Case
    {
        const char* what;
        std::function<void()> betweenStarts;
        const char* first;          // the list's first preset, where a new instance starts
        bool initExists;
    };

    const Case cases[] = {
        { "the next start", [] {}, "Init", true },
        { "Init deleted outside the editor", [this] { file ("Init").deleteFile(); }, "Init", true },
        { "Init renamed, still a base preset", [this] { file ("Init").moveFileTo (file ("Start")); }, "Start", false },
        { "Init deleted, a base preset of the user's own", [this]
          {
              file ("Init").deleteFile();
              writeUserPreset ("Zither", 300.0f, true);
          }, "Zither", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScopedPresetFolder folder;
        startInstance();
        c.betweenStarts();

        const auto instance = startInstance();
        const auto& library = instance->presetManager;

        EXPECT_EQ (file ("Init").existsAsFile(), c.initExists);
        EXPECT_FALSE (file ("Init 2").exists());
        EXPECT_EQ (library.getCurrentIndex(), 0);
        EXPECT_EQ (library.getPreset (0).name, c.first);
        EXPECT_EQ (presetFilesOnDisk().size(), bankNames().size() + 1) << "the bank itself is left as it was";

        // The factory presets follow the user's own base presets, still ahead of every other preset.
        EXPECT_TRUE (library.getPreset (1).isBase);
        EXPECT_NE (FactoryBank::findPreset (library.getPreset (1).name), nullptr) << library.getPreset (1).name;
    }
}

TEST_F (FactoryBankInstall, AUsersFileOfTheSameNameKeepsItsNameAndIsNeverDuplicated)
{
    // The user's own files, one under a factory name exactly and one differing only in case.
    writeUserPreset ("Glass Rain", 900.0f);
    writeUserPreset ("undertow", 700.0f);
    const auto glassRain = bytesOf (file ("Glass Rain"));
    const auto undertow = bytesOf (file ("undertow"));

    const auto instance = startInstance();
    const auto& library = instance->presetManager;

    EXPECT_EQ (bytesOf (file ("Glass Rain")), glassRain);
    EXPECT_EQ (bytesOf (file ("undertow")), undertow);
    EXPECT_FALSE (file ("Undertow").existsAsFile() && file ("Undertow") != file ("undertow")) << "written beside the user's";

    for (const auto* name : { "Glass Rain", "Undertow" })
    {
        const auto index = library.indexOf (name);
        ASSERT_GE (index, 0) << name;
        EXPECT_FALSE (library.getPreset (index).isBase) << name << " is still the user's own";
        EXPECT_LT (library.indexOf (juce::String (name) + " 2"), 0) << name;
    }

    // Everything else of the bank arrived.
    EXPECT_EQ (presetFilesOnDisk().size(), bankNames().size() + 1);
}

TEST_F (FactoryBankInstall, WhatTheUserDidToAnEarlierBankStaysDone)
{
    startInstance();
    ASSERT_TRUE (file ("Basalt").existsAsFile());

    // Outside the editor: one deleted, one renamed, one saved over with the user's own sound.
    ASSERT_TRUE (file ("Tin Stairs").deleteFile());
    ASSERT_TRUE (file ("Moth Engine").moveFileTo (file ("My Moths")));
    {
        const auto instance = startInstance();
        instance->presetManager.loadPreset (instance->presetManager.indexOf ("Basalt"));
        instance->apvts.getParameter ("size")->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (instance->presetManager.savePreset ("Basalt"));
    }
    const auto editedBasalt = bytesOf (file ("Basalt"));
    ASSERT_NE (editedBasalt, bytesOf (*FactoryBank::findPreset ("Basalt")));

    const auto before = presetFilesOnDisk();
    const auto instance = startInstance();

    EXPECT_EQ (presetFilesOnDisk(), before);
    EXPECT_FALSE (file ("Tin Stairs").exists());
    EXPECT_FALSE (file ("Moth Engine").exists());
    EXPECT_EQ (bytesOf (file ("Basalt")), editedBasalt);
    EXPECT_TRUE (instance->presetManager.getPreset (instance->presetManager.indexOf ("My Moths")).isBase);
}

TEST_F (FactoryBankInstall, ALaterBankAddsOnlyItsNewPresets)
{
    // The folder as an earlier release left it: that bank lacked "Undertow" and "Ice Shelf", and since then the
    // user deleted "Tin Stairs".
    auto earlierBank = bankNames();
    earlierBank.removeString ("Undertow");
    earlierBank.removeString ("Ice Shelf");
    ASSERT_TRUE (FactoryBank::recordOffered (earlierBank));

    for (const auto& name : earlierBank)
    {
        if (name != "Tin Stairs")
        {
            ASSERT_TRUE (file (name).replaceWithData (FactoryBank::findPreset (name)->data, FactoryBank::findPreset (name)->size));
        }
    }

    writeUserPreset ("Cellar Door", 999.0f); // the user's edit of a preset the earlier bank installed
    const auto cellarDoor = bytesOf (file ("Cellar Door"));

    const auto instance = startInstance();

    EXPECT_TRUE (file ("Undertow").existsAsFile());
    EXPECT_TRUE (file ("Ice Shelf").existsAsFile());
    EXPECT_FALSE (file ("Tin Stairs").exists());
    EXPECT_EQ (bytesOf (file ("Cellar Door")), cellarDoor);
    EXPECT_TRUE (FactoryBank::readOfferedNames().contains ("Undertow"));
}

TEST_F (FactoryBankInstall, AHostileOrUnwritableSettingsFileMakesItWriteNothing)
{
    // Files the settings reader refuses (binary forms, too deep to parse) and a folder where the file should be:
    // the record cannot be kept, so nothing is written (no preset could ever be removed for good otherwise),
    // nothing crashes, and the settings file is left exactly as it was.
    struct Case { const char* what; std::function<void (const juce::File&)> make; };
    const Case cases[] = {
        { "binary form", [] (const juce::File& f) { f.replaceWithText ("PROP\x01\x02garbage"); } },
        { "deeply nested", [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("<a>", 100000)); } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScopedPresetFolder folder;
        const auto settings = getGlobalSettingsFile();
        c.make (settings);
        const auto settingsBefore = settings.existsAsFile() ? bytesOf (settings) : juce::MemoryBlock();

        const auto instance = startInstance();

        const auto onDisk = folder.folder().findChildFiles (juce::File::findFiles, false, PresetFileFormat::wildcard);
        ASSERT_EQ (onDisk.size(), 1);
        EXPECT_EQ (onDisk[0].getFileNameWithoutExtension(), PresetFileFormat::initPresetName);

        if (settings.existsAsFile())
        {
            EXPECT_EQ (bytesOf (settings), settingsBefore);
        }
    }
}

TEST_F (FactoryBankInstall, ARecordOfAnyShapeNeverLetsItWriteOverAFile)
{
    // Whatever the record holds (nothing, separators only, names of other things, the bank's names in another
    // case), the files already there are never touched, and only free names are written.
    const juce::String records[] = { "", "||||", "  |Init|Glass Rain  ", "GLASS RAIN|tin stairs", juce::String::repeatedString ("x|", 5000) };

    for (const auto& record : records)
    {
        SCOPED_TRACE (record.substring (0, 40));
        const ScopedPresetFolder folder;
        {
            auto settings = openGlobalSettings();
            settings->setValue (SettingsKeys::factoryPresetsOffered, record);
            ASSERT_TRUE (settings->saveIfNeeded());
        }
        writeUserPreset ("Glass Rain", 900.0f);
        const auto userFile = bytesOf (file ("Glass Rain"));

        const auto instance = startInstance();

        EXPECT_EQ (bytesOf (file ("Glass Rain")), userFile);
        EXPECT_EQ (file ("Tin Stairs").existsAsFile(), ! record.containsIgnoreCase ("tin stairs"));
        EXPECT_TRUE (FactoryBank::readOfferedNames().contains ("Undertow"));
    }
}

TEST_F (FactoryBankInstall, RestoreWritesTheMissingOnesAndTouchesNothingElse)
{
    writeUserPreset ("Glass Rain", 900.0f);
    const auto instance = startInstance();
    auto& library = instance->presetManager;

    ASSERT_TRUE (file ("Tin Stairs").deleteFile());
    ASSERT_TRUE (file ("Moth Engine").moveFileTo (file ("My Moths")));
    const auto userGlassRain = bytesOf (file ("Glass Rain"));
    const auto myMoths = bytesOf (file ("My Moths"));

    // The user is editing "Basalt": the restore must not touch the state, the selection or the modified flag.
    library.loadPreset (library.indexOf ("Basalt"));
    instance->apvts.state.getChildWithProperty ("id", "density").setProperty ("value", 100.0f, nullptr);
    ASSERT_TRUE (library.isModified());
    const auto stateBefore = library.createPresetState();
    int notified = 0;
    library.onPresetStateChanged = [&notified] { ++notified; };

    EXPECT_EQ (library.restoreFactoryPresets(), 2);

    EXPECT_EQ (bytesOf (file ("Tin Stairs")), bytesOf (*FactoryBank::findPreset ("Tin Stairs")));
    EXPECT_EQ (bytesOf (file ("Moth Engine")), bytesOf (*FactoryBank::findPreset ("Moth Engine")));
    EXPECT_EQ (bytesOf (file ("Glass Rain")), userGlassRain);
    EXPECT_EQ (bytesOf (file ("My Moths")), myMoths);
    EXPECT_GE (library.indexOf ("Tin Stairs"), 0);
    EXPECT_EQ (library.getPreset (library.getCurrentIndex()).name, "Basalt");
    EXPECT_TRUE (library.isModified());
    EXPECT_TRUE (library.createPresetState().isEquivalentTo (stateBefore));
    EXPECT_GE (notified, 1);

    EXPECT_EQ (library.restoreFactoryPresets(), 0) << "a second restore finds nothing missing";
}

TEST_F (FactoryBankInstall, EveryPresetRestoresAsItselfWithinTheLoadBudget)
{
    // Load, save under the same name, compare: the file comes back byte for byte, so nothing in a factory preset
    // is lost or changed by the plug-in's own reading and writing. Loading (read, parse, replace the state,
    // rebuild the modulation) is timed: a preset change in a running session must stay far below a
    // screen frame, so each load must take under 20 ms even on a loaded build machine (typically about 1 ms).
    constexpr double loadBudgetMs = 20.0;
    const auto instance = startInstance();
    auto& library = instance->presetManager;
    double slowestMs = 0.0;
    juce::String slowest;

    for (const auto& preset : FactoryBank::getPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto index = library.indexOf (preset.name);
        ASSERT_GE (index, 0);

        const auto start = std::chrono::steady_clock::now();
        library.loadPreset (index);
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

        if (ms > slowestMs)
        {
            slowestMs = ms;
            slowest = preset.name;
        }

        EXPECT_EQ (library.getCurrentIndex(), index);
        EXPECT_FALSE (library.isModified());
        ASSERT_TRUE (library.savePreset (preset.name));
        EXPECT_EQ (bytesOf (file (preset.name)), bytesOf (preset));
    }

    std::printf ("slowest factory preset load: %.2f ms (%s), budget %.0f ms\n", slowestMs, slowest.toRawUTF8(), loadBudgetMs);
    EXPECT_LT (slowestMs, loadBudgetMs);
}
