// Files we read and write, through the real paths: a preset folder named by VANTARO_PRESET_DIR, the settings
// file beside it, a host's chunk. Files in other encodings than the UTF-8 we write, markup escaped inside values,
// several processes changing the settings file at once, a disk that fills up. A test that could meet a parser
// going round for ever runs its body in a child process under a time limit (ChildTestRun), so a hang fails it.

#include "presets/FactoryBank.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/ChildTestRun.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
    // A child that finishes takes well under a second; one that hangs never does.
    constexpr int childTimeoutMs = 60000;

    enum class Encoding { utf8, utf8WithMark, utf16LE, utf16BE, utf16LEWithoutMark, utf32LE };

    // The text as an editor saves it in that encoding, with its byte order mark unless told otherwise.
    juce::MemoryBlock encode (const juce::String& text, Encoding encoding)
    {
        juce::MemoryOutputStream out;

        const auto unit16 = [&out] (juce::uint32 unit, bool bigEndian)
        {
            out.writeByte ((char) (bigEndian ? unit >> 8 : unit & 0xff));
            out.writeByte ((char) (bigEndian ? unit & 0xff : unit >> 8));
        };

        switch (encoding)
        {
            case Encoding::utf8WithMark:
                out.write ("\xef\xbb\xbf", 3);
                [[fallthrough]];
            case Encoding::utf8:
                out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
                break;

            case Encoding::utf16LE:
            case Encoding::utf16BE:
            case Encoding::utf16LEWithoutMark:
            {
                const auto bigEndian = encoding == Encoding::utf16BE;

                if (encoding != Encoding::utf16LEWithoutMark)
                    unit16 (0xfeff, bigEndian);

                for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
                    unit16 ((juce::uint32) (juce::uint16) *unit, bigEndian);

                break;
            }

            case Encoding::utf32LE:
                out.writeInt (0xfeff);
                for (auto p = text.getCharPointer(); ! p.isEmpty();)
                    out.writeInt ((int) p.getAndAdvance());
                break;
        }

        return out.getMemoryBlock();
    }

    ::testing::AssertionResult succeeded (const juce::Result& result)
    {
        if (result.wasOk())
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << result.getErrorMessage();
    }

    bool writeBytes (const juce::File& file, const juce::MemoryBlock& data)
    {
        return file.replaceWithData (data.getData(), data.getSize());
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // Each of these sent the framework's parser round for ever: an instruction followed by text inside an
    // element. In UTF-16 every other byte is zero, so no check of single bytes ever saw the "<?".
    const juce::String loopingPreset = "<VANTARO_PRESET><?p?>t</VANTARO_PRESET>";
    const juce::String loopingSettings = "<PROPERTIES><?p?>t</PROPERTIES>";

    // Escaped, the same markup passes every check as a value; the framework's properties file parses every
    // value again when it saves.
    const juce::String escapedMarkupSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                               "  <VALUE name=\"k\" val=\"&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;\"/>\n</PROPERTIES>\n";

    // A whole preset as the plug-in saves it: every parameter, nested as deep as any of ours.
    juce::String presetText (float size)
    {
        const auto folder = createFreshTestFolder ("preset-text-");
        const auto file = folder.getChildFile ("p.vantaro");
        {
            const ScopedPresetFolder scratch;
            VantaroAudioProcessor processor;
            processor.apvts.state.getChildWithProperty ("id", "size").setProperty ("value", size, nullptr);
            PresetManager::writePresetFile (file, processor.presetManager.createPresetState(), false);
        }
        const auto text = file.loadFileAsString();
        folder.deleteRecursively();
        return text;
    }
}

//==============================================================================
// The bodies that could hang, each run by the test after them in a child process.

TEST (InChild, StartBesideUtf16PresetsThatLoopTheParser)
{
    VANTARO_ONLY_IN_CHILD();
    const VantaroAudioProcessor processor;
    EXPECT_EQ (processor.presetManager.indexOf ("LoopLE"), -1);
    EXPECT_EQ (processor.presetManager.indexOf ("LoopBE"), -1);
    EXPECT_GE (processor.presetManager.indexOf (PresetFileFormat::initPresetName), 0);
}

TEST (InChild, StartAndSaveBesideAUtf16SettingsFileThatLoopsTheParser)
{
    VANTARO_ONLY_IN_CHILD();
    const VantaroAudioProcessor processor;
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), GlobalSettingsDefaults::windowSizePercent);
    EXPECT_FALSE (writeGlobalSettings (150.0, false)) << "a settings file that cannot be read is never saved over";
}

TEST (InChild, StartAndSaveWithEscapedMarkupInASettingsValue)
{
    VANTARO_ONLY_IN_CHILD();
    const VantaroAudioProcessor processor; // the factory bank records what it offered: the first save
    EXPECT_TRUE (writeGlobalSettings (150.0, false));
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 150.0);
}

//==============================================================================
TEST (UntrustedText, AUtf16PresetThatLoopsTheParserIsSkippedAndTheInstanceStarts)
{
    const ScopedPresetFolder folder;
    const auto looping = encode (loopingPreset, Encoding::utf16LE);
    ASSERT_EQ (looping.getSize(), 80u); // the file as it was reported
    ASSERT_TRUE (writeBytes (folder.folder().getChildFile ("LoopLE.vantaro"), looping));
    ASSERT_TRUE (writeBytes (folder.folder().getChildFile ("LoopBE.vantaro"), encode (loopingPreset, Encoding::utf16BE)));

    EXPECT_TRUE (succeeded (ChildTestRun::run ("InChild.StartBesideUtf16PresetsThatLoopTheParser", childTimeoutMs)));
    EXPECT_EQ (bytesOf (folder.folder().getChildFile ("LoopLE.vantaro")), looping) << "a refused file is left alone";
}

TEST (UntrustedText, AUtf16SettingsFileThatLoopsTheParserReadsAsMissingAndIsLeftAlone)
{
    const ScopedPresetFolder folder;
    const auto looping = encode (loopingSettings, Encoding::utf16LE);
    ASSERT_TRUE (writeBytes (getGlobalSettingsFile(), looping));

    EXPECT_TRUE (succeeded (ChildTestRun::run ("InChild.StartAndSaveBesideAUtf16SettingsFileThatLoopsTheParser", childTimeoutMs)));
    EXPECT_EQ (bytesOf (getGlobalSettingsFile()), looping);
}

TEST (UntrustedText, EscapedMarkupInASettingsValueIsWrittenBackAsItCameAndNeverParsed)
{
    const ScopedPresetFolder folder;
    ASSERT_TRUE (getGlobalSettingsFile().replaceWithText (escapedMarkupSettings));

    EXPECT_TRUE (succeeded (ChildTestRun::run ("InChild.StartAndSaveWithEscapedMarkupInASettingsValue", childTimeoutMs)));

    // Still the same text in the same attribute, beside the values we wrote.
    const auto written = getGlobalSettingsFile().loadFileAsString();
    EXPECT_TRUE (written.contains ("<VALUE name=\"k\" val=\"&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;\"/>")) << written;
    EXPECT_TRUE (written.contains ("<VALUE name=\"windowSizeGlobal\" val=\"150.0\"/>")) << written;
}

// A preset a user opened and saved again in a text editor, in whichever encoding it chose: the ones XML files
// declare themselves in load as they were written; those no reader can tell apart from noise are left out.
TEST (UntrustedText, APresetSavedInAnotherEncodingLoadsOrIsLeftOut)
{
    const struct { const char* name; Encoding encoding; bool loads; } cases[] = {
        { "utf-8", Encoding::utf8, true },
        { "utf-8 with its mark", Encoding::utf8WithMark, true },
        { "utf-16 little endian", Encoding::utf16LE, true },
        { "utf-16 big endian", Encoding::utf16BE, true },
        { "utf-16 without its mark", Encoding::utf16LEWithoutMark, false },
        { "utf-32", Encoding::utf32LE, false },
    };

    const ScopedPresetFolder folder;
    ASSERT_TRUE (markFactoryBankOffered());
    const auto text = presetText (640.0f);

    for (const auto& c : cases)
        ASSERT_TRUE (writeBytes (folder.folder().getChildFile (juce::String (c.name) + ".vantaro"), encode (text, c.encoding)));

    VantaroAudioProcessor processor;
    auto& library = processor.presetManager;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto index = library.indexOf (c.name);
        ASSERT_EQ (index >= 0, c.loads);

        if (c.loads)
        {
            processor.apvts.getParameter ("size")->setValueNotifyingHost (0.0f);
            library.loadPreset (index);
            EXPECT_EQ (library.getCurrentIndex(), index);
            EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("size")->load(), 640.0f);
        }
    }
}

// An unknown entity's name is read back by the framework's parser as markup: an element hidden in it became
// part of the state.
TEST (UntrustedText, MarkupHiddenInAnEntityNameNeverReachesTheState)
{
    const juce::String text = "<PARAMETERS>&<PARAM id=\"size\" value=\"30\"/>;</PARAMETERS>";
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk << text;

    VantaroAudioProcessor processor;
    const auto before = processor.apvts.getRawParameterValue ("size")->load();
    ASSERT_NE (before, 30.0f);

    processor.setStateInformation (chunk.getData(), (int) chunk.getDataSize());
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("size")->load(), before);
}

//==============================================================================
// Instances in two host processes change the settings file at once: one records factory presets as offered, one
// saves the settings page, over and over. Neither may lose the other's key.

namespace
{
    constexpr int concurrentChanges = 150;
}

TEST (InChild, RecordOfferedNamesOverAndOver)
{
    VANTARO_ONLY_IN_CHILD();
    for (int i = 0; i < concurrentChanges; ++i)
        ASSERT_TRUE (FactoryBank::recordOffered ({ "Offered " + juce::String (i) }));
}

TEST (InChild, SaveTheSettingsPageOverAndOver)
{
    VANTARO_ONLY_IN_CHILD();
    for (int i = 0; i < concurrentChanges; ++i)
        ASSERT_TRUE (writeGlobalSettings (100.0 + i, i % 2 == 0));
}

TEST (SharedSettingsFile, TwoProcessesChangingItLoseNoKey)
{
    const ScopedPresetFolder folder;
    ASSERT_TRUE (writeGlobalSettings (100.0, true));

    const auto recorder = ChildTestRun::start ("InChild.RecordOfferedNamesOverAndOver");
    const auto saver = ChildTestRun::start ("InChild.SaveTheSettingsPageOverAndOver");
    ASSERT_NE (recorder, nullptr);
    ASSERT_NE (saver, nullptr);
    EXPECT_TRUE (succeeded (ChildTestRun::finish (*recorder, "InChild.RecordOfferedNamesOverAndOver", childTimeoutMs)));
    EXPECT_TRUE (succeeded (ChildTestRun::finish (*saver, "InChild.SaveTheSettingsPageOverAndOver", childTimeoutMs)));

    const auto offered = FactoryBank::readOfferedNames();
    juce::StringArray lost;

    for (int i = 0; i < concurrentChanges; ++i)
        if (! offered.contains ("Offered " + juce::String (i)))
            lost.add ("Offered " + juce::String (i));

    EXPECT_TRUE (lost.isEmpty()) << lost.size() << " names lost, e.g. " << lost[0];
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 100.0 + concurrentChanges - 1);
    EXPECT_EQ (readStfuOnLoadGlobal(), (concurrentChanges - 1) % 2 == 0);
}

//==============================================================================
#if ! JUCE_WINDOWS
namespace
{
    // Files of this process may grow to a few kilobytes: enough for the settings file, too little for a preset.
    // A limit on file size holds for root too, which a read-only folder would not.
    class ScopedNearlyFullDisk
    {
    public:
        ScopedNearlyFullDisk()
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            limited.rlim_cur = 2048;
            setrlimit (RLIMIT_FSIZE, &limited);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        }

        ~ScopedNearlyFullDisk()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}

// The first start meets a full disk: no factory preset can be written, and saving over the user's own preset
// fails. The user's file stays whole, and the next start, with room again, installs the factory presets: a name
// is recorded as offered only once its file is there.
TEST (FullDisk, NoFileIsCutShortAndFactoryPresetsNotWrittenAreOfferedAgain)
{
    ASSERT_FALSE (FactoryBank::getPresets().empty());
    const auto mine = presetText (700.0f);
    const ScopedPresetFolder folder;
    const auto& first = FactoryBank::getPresets().front();
    ASSERT_GT (first.size, 2048u);
    ASSERT_GT (mine.getNumBytesAsUTF8(), 2048u);
    ASSERT_TRUE (PresetManager::getPresetFile ("Mine").replaceWithText (mine));

    {
        const ScopedNearlyFullDisk full;
        VantaroAudioProcessor processor;
        EXPECT_FALSE (processor.presetManager.savePreset ("Mine"));
    }

    EXPECT_EQ (PresetManager::getPresetFile ("Mine").loadFileAsString(), mine) << "a write cut short replaced the preset";

    EXPECT_FALSE (PresetManager::getPresetFile (first.name).exists());
    EXPECT_FALSE (FactoryBank::readOfferedNames().contains (first.name));

    const VantaroAudioProcessor processor;
    EXPECT_TRUE (PresetManager::getPresetFile (first.name).existsAsFile());
    EXPECT_GE (processor.presetManager.indexOf (first.name), 0);
    EXPECT_TRUE (FactoryBank::readOfferedNames().contains (first.name));
}
#endif
