// The built plug-in's editor in hosts we did not write, on a desktop: an X server with a click-to-focus window
// manager (openbox), where every click moves the X focus to the host's window and the host embeds our window in
// its own. A musician's first minute there: the editor at its size, a drag, a page change, a value typed after
// a double-click, Ctrl+Z, presets saved under typed names, a resize of the host's window, closing the host and
// opening it again. What it reads back is what the user keeps: the preset files the editor writes. Run by run-on-desktop.sh, which makes
// the desktop (and the JACK server the host plays through).

#include "tests/outsidehosts/OutsideHostWindow.h"
#include "tests/realinput/ControlMap.h"
#include "tests/realinput/XTestInput.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
    constexpr int logicalWidth = 360, logicalHeight = 488;

    juce::File makeFolder (const juce::File& parent, const juce::String& name)
    {
        auto folder = parent.getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    // One preset file's parameter, as the editor wrote it.
    std::optional<double> presetParameter (const juce::File& file, const juce::String& id)
    {
        const auto xml = juce::parseXML (file);

        if (xml == nullptr)
            return std::nullopt;

        if (auto* parameters = xml->getChildByName ("PARAMETERS"))
            for (auto* entry : parameters->getChildWithTagNameIterator ("PARAM"))
                if (entry->getStringAttribute ("id") == id)
                    return entry->getDoubleAttribute ("value");

        return std::nullopt;
    }

    bool waitForFile (const juce::File& file, int timeoutMilliseconds)
    {
        for (auto waited = 0; waited < timeoutMilliseconds && ! file.existsAsFile(); waited += 100)
            juce::Thread::sleep (100);

        return file.existsAsFile();
    }

    // What the hosts print that says something of ours went wrong.
    void expectNoFaultsIn (const juce::String& output)
    {
        for (const auto* fault : { "JUCE Assertion failure", "Leaked objects", "X Error", "BadAtom", "BadWindow" })
            EXPECT_FALSE (output.contains (fault)) << "the host printed \"" << fault << "\":\n" << output;
    }

    class OutsideHostEditor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
                GTEST_SKIP() << "no desktop (run through run-on-desktop.sh)";

            root = juce::File::createTempFile ("outside-host");
            root.createDirectory();
            presets = makeFolder (root, "presets");
            home = makeFolder (root, "home");
            pluginFolder = makeFolder (root, "lv2");
            ASSERT_TRUE (juce::File (VANTARO_LV2_BUNDLE).createSymbolicLink (pluginFolder.getChildFile ("Vantaro.lv2"), true));
        }

        void TearDown() override
        {
            host.reset();
            root.deleteRecursively();
        }

        juce::StringArray environment() const
        {
            return { "VANTARO_PRESET_DIR=" + presets.getFullPathName(), "HOME=" + home.getFullPathName(),
                     "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                     "LV2_PATH=" + pluginFolder.getFullPathName() };
        }

        // Ardour 7 on the same desktop, with the plug-in as VST3 and as LV2 on a track each of a session made
        // beforehand by Ardour's own headless tool. Its settings say which audio system to start (the test's JACK
        // server), so that it opens the session without asking, and that the memory-lock warning was seen.
        bool openArdour()
        {
            const auto vst3 = makeFolder (root, "vst3");
            const auto config = makeFolder (home, ".config").getChildFile ("ardour7");
            config.createDirectory();
            config.getChildFile (".a7").create();   // its first-run wizard was seen
            config.getChildFile ("instant.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                                 "<instant><no-memory-warning/></instant>\n");
            config.getChildFile ("config").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config><Option name="try-autostart-engine" value="1"/></Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000"
               buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" lm-input="" lm-output=""
               active="1" use-buffered-io="0" midi-option="" lru="1"><MIDIDevices/></State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)");
            const auto bundle = vst3.getChildFile ("Vantaro.vst3");

            if (! juce::File (VANTARO_VST3_BUNDLE).createSymbolicLink (bundle, true))
                return false;

            // Ardour's VST3 scan, as its first start would run it, and the session.
            auto scanning = ardourEnvironment();
            scanning.add ("LD_LIBRARY_PATH=/usr/lib/ardour7");
            OutsideHost scan ({ "/usr/lib/ardour7/ardour-vst3-scanner", "-q", bundle.getFullPathName() }, scanning);

            if (! scan.waitForSuccessfulExit (60000))
                return false;

            auto making = ardourEnvironment();
            making.addArray ({ "VANTARO_SESSION_FOLDER=" + sessionFolder().getFullPathName(), "VANTARO_SESSION_NAME=vantaro",
                               "VANTARO_PRESET_NAME=Init", "VANTARO_APPLY_FORMATS=none" });
            OutsideHost session ({ "ardour7-lua", VANTARO_ARDOUR_SESSION_SCRIPT }, making);

            if (! session.waitForSuccessfulExit (120000))
                return false;

            host = std::make_unique<OutsideHost> (juce::StringArray { "ardour", sessionFolder().getChildFile ("vantaro.ardour").getFullPathName() },
                                                  ardourEnvironment());
            // (Its title gains a "*" once the session changes: the window is kept, not its title.)
            ardourMain = host->waitForWindowNamed ("vantaro - Ardour", 60000);
            return ardourMain != 0;
        }

        juce::File sessionFolder() const { return root.getChildFile ("session"); }
        unsigned long ardourMain = 0;

        juce::StringArray ardourEnvironment() const
        {
            auto variables = environment();
            variables.add ("XDG_CACHE_HOME=" + home.getChildFile (".cache").getFullPathName());
            variables.add ("XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName());
            variables.add ("VST3_PATH=" + root.getChildFile ("vst3").getFullPathName());
            return variables;
        }

        // The whole screen as a PNG, into the folder VANTARO_OUTSIDE_HOST_PICTURES names (when it is set): what
        // each host showed, for a person to look at, and what it showed when a step failed.
        static void picture (const juce::String& name)
        {
            const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTARO_OUTSIDE_HOST_PICTURES", {});

            if (folder.isNotEmpty())
            {
                juce::ChildProcess grab;
                if (grab.start (juce::StringArray { "import", "-window", "root", folder + "/" + name + ".png" }, 0))
                    grab.waitForProcessToFinish (10000);
            }
        }

        // Starts jalv's GTK host on the plug-in and waits for the editor's window.
        juce::Rectangle<int> openJalv()
        {
            host = std::make_unique<OutsideHost> (juce::StringArray { "jalv.gtk3", VANTARO_LV2_URI }, environment());
            return host->waitForPluginWindow ({ logicalWidth, logicalHeight }, 30000);
        }

        // Where a point of the editor's layout is on the screen, in a window of any size: the editor shows its
        // content whole, scaled by the smaller of the two ratios and centred.
        juce::Point<int> at (juce::Rectangle<int> window, juce::Point<float> logical) const
        {
            const auto scale = juce::jmin ((float) window.getWidth() / (float) logicalWidth,
                                           (float) window.getHeight() / (float) logicalHeight);
            const auto origin = window.toFloat().getCentre() - juce::Point<float> (logicalWidth, logicalHeight) * (scale * 0.5f);
            return (origin + logical * scale).roundToInt();
        }

        void click (juce::Rectangle<int> window, juce::Rectangle<float> control)
        {
            const auto p = at (window, control.getCentre());
            hands.click (p.x, p.y);
        }

        // A person's pace between gestures: the host has handled one before the next begins.
        static void pause() { juce::Thread::sleep (600); }

        // On the presets page: "save as", a typed name, Return; the file the editor wrote, waited for.
        juce::File saveAs (juce::Rectangle<int> window, const std::string& name)
        {
            click (window, ControlMap::presets::saveAs());
            hands.type (name);
            hands.key ("Return");

            const auto file = presets.getChildFile (juce::String (name) + ".vantaro");
            waitForFile (file, 5000);
            return file;
        }

        // A musician's first minute with the editor, in any host: a double-click on a value's text, a value typed,
        // Return; a drag; a click in the host's own window; a name typed into "save as"; a click on the page,
        // Ctrl+Z and a second name. The window manager moves the X focus to the host's window on every click: the
        // fields must still get the keys. Read back from the preset files the editor writes.
        void typeDragUndoAndSave (juce::Rectangle<int> window, juce::Point<int> inHost, const juce::String& hostName)
        {
            using namespace ControlMap;
            SCOPED_TRACE (hostName.toStdString());

            const auto sizeValue = at (window, fx::valueText (fx::size).getCentre());
            hands.doubleClick (sizeValue.x, sizeValue.y);
            pause();
            hands.type ("500");
            hands.key ("Return");
            pause();

            // spray from the middle of its track to its left end
            const auto spray = fx::slider (fx::spray);
            const auto from = at (window, spray.getCentre()), to = at (window, { spray.getX() - 4.0f, spray.getCentreY() });
            hands.drag (from.x, from.y, to.x, to.y);
            pause();

            hands.click (inHost.x, inHost.y);
            pause();

            click (window, presetsIcon);
            const auto dragged = saveAs (window, ("typed in " + hostName).toStdString());
            ASSERT_TRUE (dragged.existsAsFile()) << "no preset was saved under the typed name";
            EXPECT_EQ (presetParameter (dragged, "size"), std::optional<double> (500.0))
                << "the typed size did not arrive:\n" << dragged.loadFileAsString();
            EXPECT_LT (presetParameter (dragged, "spray").value_or (1.0), 0.05) << "the drag did not arrive";
            pause();

            click (window, presets::status);
            hands.key ("ctrl+z");
            pause();
            const auto undone = saveAs (window, ("undone in " + hostName).toStdString());
            ASSERT_TRUE (undone.existsAsFile()) << "no second preset was saved under its typed name";
            EXPECT_EQ (presetParameter (undone, "spray"), std::optional<double> (0.5)) << "Ctrl+Z did not undo the drag";
            EXPECT_EQ (presetParameter (undone, "size"), std::optional<double> (500.0));
        }

        juce::File root, presets, home, pluginFolder;
        std::unique_ptr<OutsideHost> host;
        // A person's hand: the driver's pauses between the events of a gesture are waited out in full (a quicker
        // hand, with none inside a double-click or between typed keys, also passes on a quiet machine, but under a
        // concurrent build the host then falls behind our events now and then).
        XTestInput hands { [] (int milliseconds) { juce::Thread::sleep (milliseconds); } };
    };
}

TEST_F (OutsideHostEditor, InJalvValuesAndNamesAreTypedAndUndoneAfterEveryClickMovedTheFocus)
{
    ASSERT_TRUE (hands.isAvailable()) << "the X server offers no XTEST";

    const auto window = openJalv();
    ASSERT_FALSE (window.isEmpty()) << "jalv showed no editor of 360 x 488:\n" << host->output();

    // The host's own window: its menu bar, above ours.
    typeDragUndoAndSave (window, window.getPosition().translated (window.getWidth() - 20, -12), "jalv");
    picture ("jalv-typed");

    // The settings page's number: typed after a double-click on it, then saved.
    click (window, ControlMap::settingsIcon);
    const auto windowSize = at (window, ControlMap::settings::windowSizeValue.getCentre());
    hands.doubleClick (windowSize.x, windowSize.y);
    pause();
    hands.type ("150");
    hands.key ("Return");
    pause();
    click (window, ControlMap::settings::save());
    pause();
    EXPECT_TRUE (presets.getChildFile ("Vantaro.settings").loadFileAsString().contains ("name=\"windowSizeGlobal\" val=\"150"))
        << "the typed window size was not saved:\n" << presets.getChildFile ("Vantaro.settings").loadFileAsString();

    EXPECT_TRUE (host->closeAndWait (10000)) << "jalv did not end when asked to";
    expectNoFaultsIn (host->output());
}

TEST_F (OutsideHostEditor, InJalvTheEditorFillsTheWindowTheHostGivesItAndComesBackAtItsSize)
{
    ASSERT_TRUE (hands.isAvailable()) << "the X server offers no XTEST";

    const auto window = openJalv();
    ASSERT_FALSE (window.isEmpty()) << "jalv showed no editor of 360 x 488:\n" << host->output();

    // The musician drags the host's window larger: our window grows with it, and everything in it is where the
    // whole, centred content puts it (a save under a typed name goes through the header and the page's buttons).
    host->resizeTopLevel (host->topLevelAround (window), 720, 780);
    juce::Thread::sleep (1500);
    const auto resized = host->deepestWindowAt (window.getPosition().translated (4, 4));
    ASSERT_GT (resized.getHeight(), window.getHeight() + 100) << "the host's resize did not reach the editor's window";
    ASSERT_GT (resized.getWidth(), window.getWidth() + 100);

    click (resized, ControlMap::presetsIcon);
    EXPECT_TRUE (saveAs (resized, "in a larger window").existsAsFile()) << "the scaled editor missed the clicks";
    picture ("jalv-resized");

    // Closed and opened again: the editor comes back at its size, and the presets are there.
    EXPECT_TRUE (host->closeAndWait (10000)) << "jalv did not end when asked to";
    auto output = host->output();
    const auto reopened = openJalv();
    EXPECT_FALSE (reopened.isEmpty()) << "jalv showed no editor of 360 x 488 the second time:\n" << host->output();
    EXPECT_TRUE (host->closeAndWait (10000));

    expectNoFaultsIn (output + host->output());
}

namespace
{
    // Ardour's mixer, where musicians open a plug-in's editor (a double-click on its entry in a track's strip):
    // where the main window of 1348 x 713 that Ardour opens on this desktop shows its "Mix" button and the two
    // tracks' entries for the plug-in (the session's VST3 track first), found on a screenshot.
    constexpr int mixButtonFromRight = 21, mixButtonY = 73, pluginEntryY = 228;

    struct ArdourFormat
    {
        const char* name;
        int pluginEntryX;
        const char* windowTitle;
    };

    constexpr ArdourFormat ardourVst3 { "VST3", 330, "VST3: Vantaro (by Drusk) [VST3]" },
                           ardourLv2 { "LV2", 441, "LV2: Vantaro (by Drusk) [LV2]" };
}

class OutsideHostEditorInArdour : public OutsideHostEditor
{
protected:
    // Opens the plug-in's editor from the mixer (shown first, if asked: its button toggles it); the window Ardour
    // puts the editor in, 0 when none came.
    unsigned long openEditor (const ArdourFormat& format, bool showMixer)
    {
        const auto main = host->boundsOf (ardourMain);

        if (showMixer)
        {
            hands.click (main.getRight() - mixButtonFromRight, main.getY() + mixButtonY);
            juce::Thread::sleep (2000);
        }

        // Ardour takes a double-click on the entry now and then for a click that selects it: a person tries again.
        for (auto attempt = 0; attempt < 3; ++attempt)
        {
            hands.doubleClick (main.getX() + format.pluginEntryX, main.getY() + pluginEntryY);

            if (const auto window = host->waitForWindowNamed (format.windowTitle, 7000))
            {
                juce::Thread::sleep (1500);
                return window;
            }
        }

        return 0;
    }

    // Our editor's own window in Ardour's: the deepest window at the bottom of Ardour's (its toolbar is on top).
    juce::Rectangle<int> editorIn (unsigned long ardourWindow) const
    {
        const auto frame = host->boundsOf (ardourWindow);
        return host->deepestWindowAt ({ frame.getCentreX(), frame.getBottom() - 10 });
    }

    void runFirstMinute (const ArdourFormat& format)
    {
        ASSERT_TRUE (hands.isAvailable()) << "the X server offers no XTEST";
        ASSERT_TRUE (openArdour()) << "Ardour did not open the session:\n" << (host != nullptr ? host->output() : juce::String());

        const auto ardourWindow = openEditor (format, true);
        picture (juce::String ("ardour-") + format.name + "-opened");
        ASSERT_NE (ardourWindow, 0ul) << "Ardour opened no editor window:\n" << host->output();

        // The editor fills the box Ardour gives it (no strip beside it, nothing cut off).
        const auto frame = host->boundsOf (ardourWindow);
        const auto window = editorIn (ardourWindow);
        EXPECT_EQ (window.getHeight(), logicalHeight);
        EXPECT_EQ (window.getWidth(), frame.getWidth()) << "the editor leaves a strip of Ardour's window empty";
        EXPECT_EQ (window.getBottom(), frame.getBottom());

        // The host's own window: the title bar of the editor's window.
        typeDragUndoAndSave (window, { frame.getCentreX(), frame.getY() - 10 }, format.name);
        picture (juce::String ("ardour-") + format.name + "-typed");

        // Ardour's window dragged larger: the editor fills it, whole and centred.
        host->resizeTopLevel (ardourWindow, 720, 800);
        juce::Thread::sleep (1500);
        const auto resized = editorIn (ardourWindow);
        picture (juce::String ("ardour-") + format.name + "-resized");
        EXPECT_GT (resized.getHeight(), window.getHeight() + 100) << "the host's resize did not reach the editor";
        EXPECT_TRUE (saveAs (resized, std::string ("resized in ") + format.name).existsAsFile())
            << "the scaled editor missed the clicks";

        // Closed with the window's close button and opened again: back at the size Ardour gives it.
        host->requestClose (ardourWindow);
        for (auto waited = 0; waited < 5000 && ! host->boundsOf (ardourWindow).isEmpty(); waited += 100)
            juce::Thread::sleep (100);
        ASSERT_TRUE (host->boundsOf (ardourWindow).isEmpty()) << "the editor's window did not close";

        const auto reopened = openEditor (format, false);
        picture (juce::String ("ardour-") + format.name + "-reopened");
        ASSERT_NE (reopened, 0ul) << "Ardour did not open the editor again";

        // Ardour opens it again at the size it was last given: filled as before.
        const auto reopenedFrame = host->boundsOf (reopened);
        EXPECT_EQ (editorIn (reopened).getWidth(), reopenedFrame.getWidth());
        EXPECT_EQ (editorIn (reopened).getBottom(), reopenedFrame.getBottom());

        host->closeAndWait (20000);
        expectNoFaultsIn (host->output());
    }
};

TEST_F (OutsideHostEditorInArdour, TheVst3EditorTakesTypedValuesUndoAndAResizeAndReopens)
{
    runFirstMinute (ardourVst3);
}

TEST_F (OutsideHostEditorInArdour, TheLv2EditorTakesTypedValuesUndoAndAResizeAndReopens)
{
    runFirstMinute (ardourLv2);
}
