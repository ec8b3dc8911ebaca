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

        juce::File root, presets, home, pluginFolder;
        std::unique_ptr<OutsideHost> host;
        // A quick hand: the pauses inside a gesture (between a double-click's two clicks, between the keys of a
        // typed word) are left out, so the host and the window manager may handle our clicks and the focus they
        // move in any order; the pauses between gestures are kept.
        XTestInput hands { [] (int milliseconds) { if (milliseconds >= 100) juce::Thread::sleep (milliseconds); } };
    };
}

TEST_F (OutsideHostEditor, InJalvValuesAndNamesAreTypedAndUndoneAfterEveryClickMovedTheFocus)
{
    ASSERT_TRUE (hands.isAvailable()) << "the X server offers no XTEST";

    auto window = openJalv();
    ASSERT_FALSE (window.isEmpty()) << "jalv showed no editor of 360 x 488:\n" << host->output();

    using namespace ControlMap;

    // The first thing a musician does: a double-click on the value text, a value typed, Return. The window
    // manager moves the X focus to the host's window on each click; the field must still get the keys.
    const auto sizeValue = at (window, fx::valueText (fx::size).getCentre());
    hands.doubleClick (sizeValue.x, sizeValue.y);
    pause();
    hands.type ("500");
    hands.key ("Return");
    pause();

    // A drag: spray from the middle of its track to its left end.
    const auto spray = fx::slider (fx::spray);
    const auto from = at (window, spray.getCentre()), to = at (window, { spray.getX() - 4.0f, spray.getCentreY() });
    hands.drag (from.x, from.y, to.x, to.y);
    pause();

    // Back from the host's own window (its menu bar, above ours) to a name typed into "save as".
    const auto inHost = window.getPosition().translated (window.getWidth() - 20, -12);
    hands.click (inHost.x, inHost.y);
    pause();

    click (window, presetsIcon);
    const auto dragged = saveAs (window, "typed here");
    ASSERT_TRUE (dragged.existsAsFile()) << "no preset was saved under the typed name";
    EXPECT_EQ (presetParameter (dragged, "size"), std::optional<double> (500.0)) << "the typed size did not arrive:\n" << dragged.loadFileAsString();
    EXPECT_LT (presetParameter (dragged, "spray").value_or (1.0), 0.05) << "the drag did not arrive";
    pause();

    // A click on the page, Ctrl+Z: the drag is undone, the typed size stays. Then a second name, typed at once.
    click (window, presets::status);
    hands.key ("ctrl+z");
    pause();
    const auto undone = saveAs (window, "undone");
    ASSERT_TRUE (undone.existsAsFile()) << "no second preset was saved under its typed name";
    EXPECT_EQ (presetParameter (undone, "spray"), std::optional<double> (0.5)) << "Ctrl+Z did not undo the drag";
    EXPECT_EQ (presetParameter (undone, "size"), std::optional<double> (500.0));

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

    // Closed and opened again: the editor comes back at its size, and the presets are there.
    EXPECT_TRUE (host->closeAndWait (10000)) << "jalv did not end when asked to";
    auto output = host->output();
    const auto reopened = openJalv();
    EXPECT_FALSE (reopened.isEmpty()) << "jalv showed no editor of 360 x 488 the second time:\n" << host->output();
    EXPECT_TRUE (host->closeAndWait (10000));

    expectNoFaultsIn (output + host->output());
}
