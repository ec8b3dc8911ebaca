// The same musician's walk through the standalone application's window: the built application started on the
// test's X server with a fresh home and no audio device, driven by real X input events, and read back through
// what it leaves: its window's pixels, the preset and settings files, and the state it keeps in
// ~/.config/Vantaro.settings once closed.

#include "tests/realinput/ControlMap.h"
#include "tests/realinput/ScreenGrab.h"
#include "tests/realinput/XTestInput.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined (VANTARO_STANDALONE_APP)

namespace
{
    using namespace ControlMap;

    // The application in a child process, with everything it writes kept in one folder.
    class StandaloneApplication
    {
    public:
        // Prepares the folders and files first and forks last, because the application reads them
        // as soon as it starts.
        explicit StandaloneApplication (const juce::File& folder)
            : home (folder.getChildFile ("home")), presets (folder.getChildFile ("presets")), data (folder.getChildFile ("data"))
        {
            for (const auto& f : { home, presets, data })
                f.createDirectory();

            // The walk drives the editor, not the factory bank: the folder starts as a user's who removed it.
            {
                // markFactoryBankOffered() takes no folder, so the variable points at this run's
                // presets for the length of the call, and the earlier value is put back for the
                // rest of the test process.
                const auto previous = juce::SystemStats::getEnvironmentVariable ("VANTARO_PRESET_DIR", {});
                setTestEnvironmentVariable ("VANTARO_PRESET_DIR", presets.getFullPathName());
                markFactoryBankOffered();
                setTestEnvironmentVariable ("VANTARO_PRESET_DIR", previous);
            }

            // ALSA_CONFIG_PATH makes ALSA read this file in place of its standard configuration,
            // and an empty file defines no devices.
            const auto alsa = home.getChildFile ("empty-alsa.conf");
            alsa.replaceWithText ({});
            display = XOpenDisplay (nullptr);
            // Both processes continue from here: the child sees 0, the test sees the child's id,
            // or -1 when the fork failed.
            pid = fork();

            if (pid == 0)
            {
                // No sound card and no JACK server: what a computer without audio sees.
                setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
                // These are set after the fork, so they change the child's environment and leave
                // the test's own alone.
                setenv ("VANTARO_PRESET_DIR", presets.getFullPathName().toRawUTF8(), 1);
                setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
                setenv ("ALSA_CONFIG_PATH", alsa.getFullPathName().toRawUTF8(), 1);
                setenv ("JACK_NO_START_SERVER", "1", 1);
                execl (VANTARO_STANDALONE_APP, VANTARO_STANDALONE_APP, static_cast<char*> (nullptr));
                // Reached only when execl fails. _exit ends the child at once, without running the
                // exit handlers it inherited from the test process; close() would report the 127.
                _exit (127);
            }
        }

        ~StandaloneApplication()
        {
            // Stops a child that close() did not see end, for example after a failed assertion.
            // The pid check matters because kill with -1 would signal every process this user may
            // signal, and after a reap the id may belong to another process.
            if (pid > 0 && ! exited)
            {
                kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }

            if (display != nullptr)
                XCloseDisplay (display);
        }

        // Waits for the window to show and returns it; 0 after 30 s.
        ::Window waitForWindow()
        {
            // The id found here is stored in the member that windowOnScreen() and close() use, so
            // this has to succeed before either is called.
            for (int i = 0; i < 300 && window == 0; ++i)
            {
                juce::Thread::sleep (100);
                window = findWindow();
            }

            juce::Thread::sleep (1500);   // its first paint
            return window;
        }

        juce::Rectangle<int> windowOnScreen() const
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, window, &attributes);
            int x = 0, y = 0;
            ::Window child = 0;
            // The attributes give a position relative to the parent window, so the window's own
            // origin is translated to the root, the coordinates that grabs and pointer input use.
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y, attributes.width, attributes.height };
        }

        // The editor inside the window: the area painted in the editor's background colour, which nothing
        // else of the window uses.
        juce::Rectangle<int> editorOnScreen() const
        {
            const auto bounds = windowOnScreen();
            const auto image = ScreenGrab::grab (bounds);
            juce::Rectangle<int> editor;

            // Grows a rectangle around each pixel of exactly this colour; controls painted in
            // other colours inside the editor fall within the bounds anyway.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getARGB() == 0xff111111)
                        editor = editor.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : editor.getUnion ({ x, y, 1, 1 });

            // Moves the result from picture to screen coordinates: an editor at (1, 25) in a
            // window at (40, 30) lies at (41, 55).
            return editor + bounds.getPosition();
        }

        // Asks the window to close, as a window manager does, and waits for the exit status.
        int close()
        {
            // WM_DELETE_WINDOW is a request that the application answers itself, so it can quit
            // normally and write its state. keptState() is meant to be read after this returns.
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            XSendEvent (display, window, False, NoEventMask, &event);
            // XSendEvent only queues the event; the flush sends it before the waiting starts.
            XFlush (display);

            for (int i = 0; i < 200; ++i)
            {
                int status = 0;

                // WNOHANG makes waitpid return 0 while the child still runs, so the loop can give
                // up after 200 rounds of 100 ms, 20 s in all.
                if (waitpid (pid, &status, WNOHANG) == pid)
                {
                    // The child is reaped now, and the destructor must not signal or wait for its
                    // id again.
                    exited = true;
                    // A death by signal becomes 128 plus its number, such as 139 for signal 11, so
                    // a crash cannot pass for a clean 0.
                    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                }

                juce::Thread::sleep (100);
            }

            // Still running: exited stays false, so the destructor kills the child.
            return -1;
        }

        double settingsValue (const juce::String& key) const
        {
            // Parsed afresh on each call, since the application rewrites the file from its own
            // process.
            if (const auto xml = juce::XmlDocument::parse (presets.getChildFile ("Vantaro.settings")))
                for (const auto* value : xml->getChildIterator())
                    if (value->getStringAttribute ("name") == key)
                        return value->getDoubleAttribute ("val");

            // NaN equals nothing, so a missing file or key fails any equality check on the result.
            return std::nan ("");
        }

        // The plug-in's state the application keeps between runs.
        juce::ValueTree keptState() const
        {
            // The child's HOME is this same folder, which is why its configuration turns up here.
            const auto xml = juce::XmlDocument::parse (home.getChildFile (".config/Vantaro.settings"));

            if (xml == nullptr)
                return {};

            for (const auto* value : xml->getChildIterator())
                if (value->getStringAttribute ("name") == "filterState")
                {
                    // The value is unwrapped in three layers: JUCE's base64 text to bytes, the
                    // bytes to the XML a processor stored as binary, and the XML to a tree. A
                    // chunk that holds no such XML ends in the invalid tree below.
                    juce::MemoryBlock chunk;
                    chunk.fromBase64Encoding (value->getStringAttribute ("val"));

                    if (const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
                        return juce::ValueTree::fromXml (*state);
                }

            return {};
        }

        const juce::File home, presets, data;

    private:
        ::Window findWindow() const
        {
            ::Window root = 0, parent = 0, *children = nullptr, found = 0;
            unsigned int count = 0;

            // Looks at the root's direct children only, so the application's window has to sit
            // straight on the root, not inside a window manager's frame.
            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
                return 0;

            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                XWindowAttributes attributes {};
                XTextProperty name {};

                // A window that exists but is not yet mapped is passed over, so waitForWindow()
                // keeps polling until it is viewable.
                if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
                {
                    if (juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems).startsWith ("Vantaro"))
                        found = children[i];

                    XFree (name.value);
                }
            }

            if (children != nullptr)
                XFree (children);

            return found;
        }

        ::Display* display = nullptr;
        ::Window window = 0;
        pid_t pid = -1;
        // Set once close() has collected the exit status.
        bool exited = false;
    };

    // The application handles input in its own process: give it time, as a person's pace does.
    void waitFor (int milliseconds) { juce::Thread::sleep (milliseconds + 20); }
}

// Walks through the pages in one run of the application. Files and pixels are checked along the
// way, but the slider and popup edits are judged mainly at the end, from the state written on
// closing, so later steps must not disturb the earlier values.
TEST (StandaloneRealInput, AMusiciansWalkThroughTheFourPagesIsKeptWhenTheWindowCloses)
{
    StandaloneApplication app (createFreshTestFolder ("realinput-standalone-"));
    ASSERT_NE (app.waitForWindow(), (::Window) 0) << "the application showed no window";

    XTestInput hands (waitFor);
    ASSERT_TRUE (hands.isAvailable());

    // The lambdas below hold this by reference, so measuring it again after a resize redirects all
    // later clicks and pictures.
    auto editor = app.editorOnScreen();
    ASSERT_NEAR (editor.getWidth(), 360, 2) << "the editor shows at 100 %";
    const auto pictures = juce::File (VANTARO_REALINPUT_PICTURES).getChildFile ("StandaloneWalk");
    pictures.deleteRecursively();
    int pictureCount = 0;

    const auto at = [&editor] (juce::Point<float> p)
    {
        // The layout is 360 wide: in an editor 540 wide the scale is 1.5, and the point (100, 40)
        // lands 150 right of and 60 below the editor's corner.
        const auto scale = (float) editor.getWidth() / 360.0f;
        return editor.getPosition() + (p * scale).toInt();
    };
    const auto click = [&] (juce::Point<float> p, XTestInput::Button b = XTestInput::left) { const auto s = at (p); hands.click (s.x, s.y, b); };
    const auto drag = [&] (juce::Point<float> a, juce::Point<float> b) { const auto p = at (a), q = at (b); hands.drag (p.x, p.y, q.x, q.y); };
    const auto picture = [&] (const juce::String& step)
    {
        // The pointer goes to the same place before each grab, so a hover does not show up as a
        // difference between two pictures.
        hands.moveTo (2, 2);
        waitFor (100);
        const auto image = ScreenGrab::grab (editor);
        ScreenGrab::save (image, pictures.getChildFile (juce::String (++pictureCount).paddedLeft ('0', 2) + " " + step + ".png"));
        return image;
    };

    picture ("opened");

    // FX: a value typed and a click away; a drag across a whole track; undo and redo of both.
    const auto size = fx::slider (fx::size).getCentre();
    hands.doubleClick (at (size).x, at (size).y);
    hands.type ("500");
    // The click away is what ends the typing here; the 500 is checked after closing.
    click (fx::background);
    const auto blend = fx::slider (fx::blend);
    // Both drags overshoot the track by 20 layout pixels to reach its very end. The second starts
    // at the left end, where the first left the value, and finishes at the maximum, the 1.0
    // expected at the end.
    drag ({ blend.getX() + 0.38f * blend.getWidth(), blend.getCentreY() }, { blend.getX() - 20, blend.getCentreY() });
    drag ({ blend.getX(), blend.getCentreY() }, { blend.getRight() + 20, blend.getCentreY() });
    // One undo for each of the three edits: the typed value and the two drags. The three redos
    // further down bring them back, and the final checks of size and blend rely on that.
    hands.key ("ctrl+z");
    hands.key ("ctrl+z");
    hands.key ("ctrl+z");
    picture ("undone");
    hands.key ("ctrl+y");
    hands.key ("ctrl+y");
    hands.key ("ctrl+y");
    picture ("fx edited and redone");

    // A popup opened, a depth changed, a click outside.
    const auto before = picture ("before popup");
    click (fx::square (fx::density).getCentre());
    const auto popup = popupFor (fx::square (fx::density));
    click (popup.toggle (2).getCentre());
    // Row 2 of the density popup is what the final checks read as density_lfo2_enabled and
    // density_lfo2_depth; overshooting the track takes the depth to 1.0.
    drag ({ popup.depth (2).getCentreX(), popup.depth (2).getCentreY() }, { popup.depth (2).getRight() + 20, popup.depth (2).getCentreY() });
    picture ("popup edited");
    click (fx::background);
    const auto after = picture ("popup closed");
    const auto scale = (float) editor.getWidth() / 360.0f;
    // Pictures start at the editor's corner, so the popup's layout rectangle needs scaling but no
    // offset. Fewer than 20 differing pixels are tolerated.
    EXPECT_LT (ScreenGrab::countDifferences (before, after, (popup.window * scale).toNearestInt()), 20) << "the click outside closed the popup";

    // A preset saved, renamed, loaded and deleted.
    click (presetsIcon.getCentre());
    click (presets::saveAs().getCentre());
    hands.type ("Walk");
    hands.key ("Return");
    EXPECT_TRUE (app.presets.getChildFile ("Walk.vantaro").existsAsFile());
    click (presets::rename().getCentre());
    hands.type ("Walked");
    hands.key ("Return");
    EXPECT_TRUE (app.presets.getChildFile ("Walked.vantaro").existsAsFile());
    EXPECT_FALSE (app.presets.getChildFile ("Walk.vantaro").exists());
    // Another row is chosen first, so that choosing "Walked" in row 1 really changes the preset.
    click (presets::listRow (0).getCentre());
    click (presets::listRow (1).getCentre());
    picture ("preset loaded");
    click (presets::saveAs().getCentre());
    hands.type ("Spare");
    hands.key ("Return");
    // Removal acts on the preset just saved, so "Walked" survives it.
    click (presets::remove().getCentre());
    EXPECT_FALSE (app.presets.getChildFile ("Spare.vantaro").exists());
    click (presets::listRow (1).getCentre());   // "Walked" again, the state to be kept

    // The settings saved and the window resized.
    click (settingsIcon.getCentre());
    const auto windowSize = settings::windowSizeSlider.getCentre();
    hands.doubleClick (at (windowSize).x, at (windowSize).y);
    hands.type ("150");
    hands.key ("Return");
    click (settings::save().getCentre());
    waitFor (300);
    picture ("settings saved");
    EXPECT_EQ (app.settingsValue ("windowSizeGlobal"), 150.0);
    // The window has changed size, so the editor is measured again before anything else is aimed
    // at it: 150 % of 360 is 540.
    editor = app.editorOnScreen();
    EXPECT_NEAR (editor.getWidth(), 540, 2) << "saving rescales the window";

    // The user drags the resize corner back to 100 %.
    hands.drag (editor.getRight() - 3, editor.getBottom() - 3, editor.getX() + 357, editor.getY() + 485);
    waitFor (300);
    editor = app.editorOnScreen();
    picture ("resized");
    EXPECT_NEAR (editor.getWidth(), 360, 4) << "the corner drag resized the window";

    // The state file is read only after the application has quit, and an unclean exit ends the
    // test here.
    ASSERT_EQ (app.close(), 0) << "the application quit cleanly";
    const auto state = app.keptState();
    ASSERT_TRUE (state.isValid()) << "the application kept its state";

    // An id that is not in the state yields an invalid child and so reads as 0, which fails both
    // checks below.
    const auto value = [&state] (const char* id) { return (double) state.getChildWithProperty ("id", id).getProperty ("value"); };
    EXPECT_EQ (state.getProperty ("currentPreset").toString(), "Walked");
    EXPECT_NEAR (value ("size"), 500.0, 0.5);
    EXPECT_NEAR (value ("blend"), 1.0, 0.01);
    const auto matrix = state.getChildWithName ("MODMATRIX");
    EXPECT_TRUE ((bool) matrix.getProperty ("density_lfo2_enabled"));
    EXPECT_NEAR ((double) matrix.getProperty ("density_lfo2_depth"), 1.0, 0.01);
    // The state follows the corner drag back to 100, although the saved global setting was 150.
    EXPECT_NEAR ((double) state.getProperty ("uiScalePercent"), 100.0, 1.0);
}

#endif
