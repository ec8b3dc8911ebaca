// The presets page against a real preset folder: naming, saving as, renaming, deleting, opening the folder, and
// everything a hostile name or a failing disk can do to them.

#include "editor/VantaroAudioProcessorEditor.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TemporaryPresetFolder.h"

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Fixture shared by the tests below. A preset folder of the test's own comes first, then
    // open() fills it and builds the processor and the editor on top of it. The helpers press the
    // page's buttons and keys by calling their callbacks directly, so most results can be checked
    // on the very next line, without running the message loop.
    class PresetsPageTest : public ::testing::Test
    {
    protected:
        // Declared first, so it is created before the processor and the editor and destroyed after
        // them.
        ScopedPresetFolder presetFolder;
        std::unique_ptr<VantaroAudioProcessor> processor;
        std::unique_ptr<VantaroAudioProcessorEditor> editor;

        // Takes things down in the order a host would: the processor is told its editor is going,
        // then the editor goes, then the processor it refers to.
        void TearDown() override
        {
            // A test may have closed the editor itself or stopped before making one, hence the
            // null check.
            if (editor != nullptr)
                processor->editorBeingDeleted (editor.get());

            editor.reset();
            processor.reset();
        }

        // Presets written before the processor's first scan, then the editor open on the presets page.
        PresetsPage& open (const juce::StringArray& userPresets = { "Dust", "Glass" })
        {
            for (const auto& name : userPresets)
            {
                // An empty parameters tree is enough here: these tests care about names and files,
                // and the sound values they need are set later through the parameters.
                juce::ValueTree state (StateIds::parameters);
                // EXPECT and not ASSERT, because a fatal assertion returns without a value and
                // this function has to return the page.
                EXPECT_TRUE (PresetManager::writePresetFile (file (name + ".vantaro"), state, false));
            }

            processor = std::make_unique<VantaroAudioProcessor>();
            editor = std::make_unique<VantaroAudioProcessorEditor> (*processor);
            editor->showPage (Page::presets);
            return editor->getPresetsPage();
        }

        // Looks the manager up on each call, so it follows a test that replaces the processor. It
        // needs a live processor: call open() first.
        PresetManager& library() { return processor->presetManager; }

        // Joins the path as text. getChildFile would take a name that begins with "~" or a
        // separator as a path of its own and leave the preset folder.
        juce::File file (const juce::String& fileName) const
        {
            return juce::File (presetFolder.folder().getFullPathName() + juce::File::getSeparatorString() + fileName);
        }

        // Hidden files and directories are listed too, which the hidden-name check depends on. The
        // names are sorted because the file system promises no order, so two listings can be
        // compared directly.
        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (const auto& f : presetFolder.folder().findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (f.getFileName());
            names.sort (true);
            return names;
        }

        // Plays a whole name entry: opens the field in saveAsMode or renameMode, fills it without
        // a change message, and presses Return through its callback. The save or rename has been
        // tried by the time this returns.
        void typeName (PresetsPage& page, int mode, const juce::String& text)
        {
            page.beginNameEntry (mode);
            page.getNameField().setText (text, false);
            page.getNameField().onReturnKey();
        }

        // For use while some preset is current. With none the index is negative, so the tests of
        // that state check the index or the button's text instead.
        juce::String currentName() { return library().getPreset (library().getCurrentIndex()).name; }

        // Takes the value in the parameter's own units, such as 600 for "size", and converts it to
        // the 0 to 1 range that hosts use. The id must exist, as the pointer is not checked.
        static void setValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
        {
            auto& p = *state.getParameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            // Without this the tree would catch up only when the framework's timer next fires, too
            // late for a test that checks the state on the following line.
            juce::ignoreUnused (state.copyState());   // the framework mirrors the value into the tree
        }

        // The inverse of setValue: reads the parameter itself, not the tree, and converts back
        // from 0 to 1 to its own units.
        static float valueOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        {
            auto& p = *state.getParameter (id);
            return p.convertFrom0to1 (p.getValue());
        }
    };
}

TEST_F (PresetsPageTest, SaveAsTrimsTheNameMakesItCurrentAndNeverOverwrites)
{
    auto& page = open();
    typeName (page, PresetsPage::saveAsMode, "  Night bus  ");
    EXPECT_EQ (currentName(), "Night bus");
    EXPECT_TRUE (file ("Night bus.vantaro").existsAsFile());
    // The list's selection has to follow the new preset to wherever it landed in the list.
    EXPECT_EQ (page.getList().getSelectedRow(), library().indexOf ("Night bus"));

    // Existing names, in any case, base preset included, get a free name instead of being saved over.
    const auto dustBefore = file ("Dust.vantaro").loadFileAsString();
    // "dust" matches the existing Dust when case is ignored, so it is saved as "dust 2", keeping
    // the case that was typed.
    typeName (page, PresetsPage::saveAsMode, "dust");
    EXPECT_EQ (currentName(), "dust 2");
    typeName (page, PresetsPage::saveAsMode, "INIT");
    EXPECT_EQ (currentName(), "INIT 2");
    // Comparing the contents also catches an overwrite on a file system that ignores case, where
    // dust.vantaro and Dust.vantaro are one file.
    EXPECT_EQ (file ("Dust.vantaro").loadFileAsString(), dustBefore);
    // Picking a free name is not a failure, so nothing is reported.
    EXPECT_TRUE (page.getStatusText().isEmpty());
}

TEST_F (PresetsPageTest, NamesNeverLeaveTheFolderAndUnwritableNamesAreRefused)
{
    auto& page = open();

    // Names made only of dots, or beginning with one, would be hidden files ("..vantaro") that neither the list
    // nor a file browser shows.
    struct Case { const char* typed; bool refused; };
    // Refused are names that are or become dot-led once cleaned (" . " is trimmed to "."), and
    // names Windows reserves for devices, in any case and even with an extension, as in
    // "com1.txt". Separators, tildes, control characters and dots further in are no ground for
    // refusal: "a/../b" is saved, but under a name without the slashes.
    const Case cases[] = {
        { "..", true }, { ".", true }, { "...", true }, { " . ", true }, { ".hidden", true }, { "\x01.x", true },
        { "CON", true }, { "nul", true }, { "com1.txt", true }, { "Lpt9", true },
        { "../escape", true }, { "a/../b", false }, { "a/b\\c", false }, { "~", false }, { "~home", false }, { "bad\x01name\x1f", false },
        { "trailing dots...", false }, { "a.b", false },
    };

    for (const auto& c : cases)
    {
        // Taken afresh for each case, since every accepted name makes the list one longer.
        const auto before = library().getNumPresets();
        typeName (page, PresetsPage::saveAsMode, c.typed);

        if (c.refused)
        {
            EXPECT_EQ (library().getNumPresets(), before) << c.typed;
            EXPECT_TRUE (page.getStatusText().contains ("cannot be a preset name")) << c.typed << ": " << page.getStatusText();
            continue;
        }

        // Saving makes the new preset current, so it can be found without knowing what the typed
        // name was turned into.
        const auto saved = library().getPreset (library().getCurrentIndex());
        EXPECT_EQ (library().getNumPresets(), before + 1) << c.typed;
        // The parent must be the folder itself: a file in a subfolder made from "a/b" would fail
        // here just as one above it would.
        EXPECT_EQ (saved.file.getParentDirectory(), presetFolder.folder()) << c.typed << " saved as " << saved.file.getFullPathName();
        EXPECT_FALSE (saved.name.containsAnyOf ("/\\\x01\x1f")) << saved.name;
    }

    // Looks at the disk and not at the library, because a hidden file is just what the list would
    // leave out.
    for (const auto& name : filesInFolder())
        EXPECT_FALSE (name.startsWithChar ('.')) << name << " is hidden";
}

TEST_F (PresetsPageTest, RenameStartsFromTheCurrentNameAndEscapeOrFocusLossChangeNothing)
{
    auto& page = open();
    // Renaming acts on the current preset, so one with a file of its own has to be loaded first.
    library().loadPreset (library().indexOf ("Dust"));

    page.beginNameEntry (PresetsPage::renameMode);
    EXPECT_EQ (page.getNameField().getText(), "Dust");
    page.getNameField().setText ("Sand", false);
    page.getNameField().onEscapeKey();
    EXPECT_FALSE (page.isEditingName());

    page.beginNameEntry (PresetsPage::renameMode);
    page.getNameField().setText ("Sand", false);
    // Losing the focus, say by a click elsewhere, has to count as giving up, not as Return.
    page.getNameField().onFocusLost();
    // Covers both cancelled entries: had either one gone through, the current preset would be
    // called Sand.
    EXPECT_EQ (currentName(), "Dust");
    EXPECT_TRUE (file ("Dust.vantaro").existsAsFile());

    // The same text confirmed with Return does take effect, which shows that the checks above
    // passed because of the cancelling and not because of the name.
    typeName (page, PresetsPage::renameMode, "Sand");
    EXPECT_EQ (currentName(), "Sand");
    EXPECT_FALSE (file ("Dust.vantaro").exists());
    EXPECT_TRUE (file ("Sand.vantaro").existsAsFile());
}

TEST_F (PresetsPageTest, OnlyALeftClickOnARowLoadsItAndItCancelsNaming)
{
    auto& page = open();
    const auto glass = library().indexOf ("Glass");

    page.beginNameEntry (PresetsPage::saveAsMode);
    page.getNameField().setText ("Unsaved", false);
    auto& list = page.getList();

    const auto click = [&list] (juce::ModifierKeys mods)
    {
        // The position does not choose the row: the tests hand the row number to
        // listBoxItemClicked themselves. Only the mouse button matters.
        return mouseEventOn (list, { 5.0f, 5.0f }, mods);
    };

    // The right click comes first, while another preset is current, so a wrong load would show.
    page.listBoxItemClicked (glass, click (juce::ModifierKeys::rightButtonModifier));
    EXPECT_NE (library().getCurrentIndex(), glass) << "a right-click loads nothing";

    page.listBoxItemClicked (glass, click (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (library().getCurrentIndex(), glass);
    EXPECT_FALSE (page.isEditingName());
    EXPECT_FALSE (file ("Unsaved.vantaro").exists()) << "the half-typed name is not saved";
}

TEST_F (PresetsPageTest, DeleteOnABasePresetLooksOffSaysWhyAndMovesAnotherToTheTrash)
{
    auto& page = open();
    auto& deleteButton = page.getDeleteButton();
    // The steps up to the load of Glass rest on starting from a base preset, so the test stops
    // here if it does not.
    ASSERT_TRUE (library().getPreset (library().getCurrentIndex()).isBase);
    EXPECT_FALSE (deleteButton.isAvailable()) << "every factory preset, like Init, is a base preset";
    EXPECT_EQ (deleteButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // It looks off: its text is fainter than an idle neighbour's, even under the mouse.
    const auto brightest = [] (juce::Component& c, bool hovered)
    {
        // The cast is to a reference, so a component that is not a button throws instead of being
        // measured wrongly.
        auto& button = dynamic_cast<juce::Button&> (c);
        button.setState (hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto image = c.createComponentSnapshot (c.getLocalBounds());
        float best = 0.0f;
        // Alpha times brightness, so text counts as faint whether it is drawn transparent or dark:
        // white at half alpha scores 0.5, and so does an opaque mid grey. The brightest pixel
        // stands for the text.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getFloatAlpha() * image.getPixelAt (x, y).getBrightness());
        // Puts the button back to idle, so that the hover does not carry over into a later
        // measurement.
        button.setState (juce::Button::buttonNormal);
        return best;
    };
    // The hovered delete button must stay below 60% of its idle neighbour: if that one scores 0.9,
    // this one has to score under 0.54.
    EXPECT_LT (brightest (deleteButton, true), brightest (page.getSaveAsButton(), false) * 0.6f);

    // Pressed, it says why, and no file goes.
    const auto filesBefore = filesInFolder();
    // The button only looks off and still takes clicks, which is how the user gets to read the
    // reason.
    deleteButton.onClick();
    EXPECT_EQ (page.getStatusText(), "base presets cannot be deleted");
    EXPECT_EQ (filesInFolder(), filesBefore);

    // The button follows the library: loading a preset that is not a base one turns it on without
    // any call to the page.
    library().loadPreset (library().indexOf ("Glass"));
    EXPECT_TRUE (deleteButton.isAvailable());
    EXPECT_EQ (deleteButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_GT (brightest (deleteButton, true), brightest (page.getSaveAsButton(), false)) << "it lights up like the others";

    // A trash of the test's own, so the user's is never touched.
    const ScopedDataHome dataHome;
    page.getDeleteButton().onClick();

    // The desktop trash keeps the file itself under "files" and a note of its original path under
    // "info". Both are needed for a restore.
    EXPECT_TRUE (dataHome.trash().getChildFile ("files/Glass.vantaro").existsAsFile()) << "recoverable";
    EXPECT_TRUE (dataHome.trash().getChildFile ("info/Glass.vantaro.trashinfo").existsAsFile()) << "and the desktop knows from where";

    EXPECT_EQ (library().indexOf ("Glass"), -1);
    EXPECT_FALSE (file ("Glass.vantaro").exists());
    // With no unsaved edits to protect, the first preset is loaded in place of the deleted one.
    EXPECT_EQ (library().getCurrentIndex(), 0);
    EXPECT_EQ (editor->getHeader (Page::fx).getPresetButton().getDisplayText(), currentName())
        << "every display follows the new list";
}

TEST_F (PresetsPageTest, FailuresAreShownAndChangeNothing)
{
    auto& page = open();
    library().loadPreset (library().indexOf ("Dust"));
    const auto namesBefore = library().getPresetNames();

    // A name the file system cannot hold (64 characters of four bytes each): nothing is written.
    juce::String tooLong;
    // This character takes four bytes in UTF-8, so the name is 64 x 4 = 256 bytes, one over the
    // usual limit of 255 for a file name even before the extension is added.
    for (int i = 0; i < 64; ++i)
        tooLong += juce::String::charToString ((juce::juce_wchar) 0x1F30A);

    typeName (page, PresetsPage::saveAsMode, tooLong);
    EXPECT_TRUE (page.getStatusText().contains ("failed")) << page.getStatusText();
    EXPECT_EQ (library().getPresetNames(), namesBefore);
    EXPECT_EQ (currentName(), "Dust");

    typeName (page, PresetsPage::renameMode, tooLong);
    EXPECT_TRUE (page.getStatusText().contains ("failed")) << page.getStatusText();
    // A failed rename must leave the old file in place, or the preset would be lost under both
    // names.
    EXPECT_TRUE (file ("Dust.vantaro").existsAsFile());

    // No trash to move it to (the data folder is a file): the preset stays, listed and current.
    const ScopedDataHome dataHome;
    // With a plain file where the data folder should be, no trash folder can be created inside it,
    // so the move has to fail.
    ASSERT_TRUE (dataHome.folder().deleteRecursively() && dataHome.folder().replaceWithText ("x"));
    page.getDeleteButton().onClick();
    dataHome.folder().deleteFile();

    EXPECT_TRUE (page.getStatusText().contains ("failed")) << page.getStatusText();
    EXPECT_TRUE (file ("Dust.vantaro").existsAsFile());
    EXPECT_EQ (library().getPresetNames(), namesBefore);
    EXPECT_EQ (currentName(), "Dust");
}

TEST_F (PresetsPageTest, DeletingTheCurrentPresetWithUnsavedEditsKeepsThemUnderNoPreset)
{
    auto& page = open();
    const ScopedDataHome dataHome;
    library().loadPreset (library().indexOf ("Glass"));

    setValue (processor->apvts, "size", 600.0f);
    // Everything after this depends on the edit being seen as unsaved. Without it the delete would
    // simply load the first preset.
    ASSERT_TRUE (library().isModified());
    page.getDeleteButton().onClick();

    EXPECT_FALSE (file ("Glass.vantaro").exists());
    EXPECT_FLOAT_EQ (valueOf (processor->apvts, "size"), 600.0f) << "nothing was loaded over the edits";
    EXPECT_TRUE (library().isModified());
    EXPECT_LT (library().getCurrentIndex(), 0) << "the state belongs to no preset now";
    // The marker is kept in the state tree, so it travels with a saved project. The next test
    // relies on that.
    EXPECT_EQ (processor->apvts.state.getProperty (StateIds::currentPreset).toString(), StateIds::noPresetMarker);
    EXPECT_EQ (editor->getHeader (Page::fx).getPresetButton().getDisplayText(), "no preset *");
    EXPECT_TRUE (page.getStatusText().contains ("unsaved")) << page.getStatusText();
    EXPECT_FALSE (page.getDeleteButton().isAvailable());
    // With no current preset there is no file to rename either.
    EXPECT_FALSE (page.getRenameButton().isEnabled());

    // A rescan does not pin the edits on the first preset; saving as keeps them under a name again.
    library().refresh();
    EXPECT_LT (library().getCurrentIndex(), 0);
    typeName (page, PresetsPage::saveAsMode, "Rescued");
    EXPECT_EQ (currentName(), "Rescued");
    // The saved file now holds the edits, so they no longer count as unsaved.
    EXPECT_FALSE (library().isModified());
    EXPECT_TRUE (page.getDeleteButton().isAvailable());

    // Without edits, deleting the current preset loads the first one, as before.
    page.getDeleteButton().onClick();
    EXPECT_EQ (library().getCurrentIndex(), 0);
    EXPECT_FALSE (library().isModified());
    EXPECT_TRUE (page.getStatusText().isEmpty()) << page.getStatusText();
}

TEST_F (PresetsPageTest, AProjectSavedUnderNoPresetReopensUnderNoPresetWithItsEdits)
{
    open();
    const ScopedDataHome dataHome;
    library().loadPreset (library().indexOf ("Glass"));
    setValue (processor->apvts, "size", 600.0f);
    editor->getPresetsPage().getDeleteButton().onClick();
    ASSERT_EQ (editor->getHeader (Page::fx).getPresetButton().getDisplayText(), "no preset *");

    // Holds what a host would write into its project file, taken while the edited state belongs to
    // no preset.
    juce::MemoryBlock project;
    processor->getStateInformation (project);
    // Closes everything as TearDown would. Until the new processor exists, library() must not be
    // called.
    processor->editorBeingDeleted (editor.get());
    editor.reset();
    processor.reset();

    // The host reopens the project: a new instance, its state restored, its window on screen.
    processor = std::make_unique<VantaroAudioProcessor>();
    // The state is restored before the editor is made, so the editor has to pick up the missing
    // preset and the edits as it is built.
    processor->setStateInformation (project.getData(), (int) project.getSize());
    editor = std::make_unique<VantaroAudioProcessorEditor> (*processor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    EXPECT_FLOAT_EQ (valueOf (processor->apvts, "size"), 600.0f);
    // The edits must not be pinned on the preset a new instance starts with.
    EXPECT_EQ (library().getCurrentIndex(), PresetManager::noPreset);
    EXPECT_TRUE (library().isModified()) << "choosing a preset now would throw unsaved edits away";

    for (const auto page : { Page::fx, Page::presets })
        EXPECT_EQ (editor->getHeader (page).getPresetButton().getDisplayText(), "no preset *");

    EXPECT_FALSE (editor->getPresetsPage().getDeleteButton().isAvailable());

    // The mark goes only with the edits: choosing a preset loads it, unmodified.
    library().loadPreset (library().indexOf ("Dust"));
    EXPECT_EQ (editor->getHeader (Page::fx).getPresetButton().getDisplayText(), "Dust");
    // Takes the window off the screen before TearDown destroys the editor.
    editor->removeFromDesktop();
}

TEST_F (PresetsPageTest, FolderSaysWhenTheSystemCannotOpenItWithoutWaitingForIt)
{
    auto& page = open();
    // Kept so that the real search path can be put back after each click.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // The helper files lie beside the preset folder, not in it, so they do not turn up as its
    // contents. The space in the name is deliberate work for the scripts' quoting.
    const auto bin = presetFolder.folder().getSiblingFile ("vantaro-opener bin");
    const auto received = presetFolder.folder().getSiblingFile ("vantaro-opener-received");
    const auto release = presetFolder.folder().getSiblingFile ("vantaro-opener-release");

    // What the system's file opener does: missing, failing, opening the folder it was given, or failing only
    // once the test lets it finish, long after the click (a desktop whose file browser is slow to say no).
    struct Case { const char* opener; bool opened; const char* said; };
    const Case cases[] = {
        { nullptr, false, "xdg-open" },
        { "#!/bin/sh\nexit 3\n", false, "(3)" },
        { "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/../vantaro-opener-received\"\n", true, "" },
        { "#!/bin/sh\nwhile [ ! -e \"${0%/*}/../vantaro-opener-release\" ]; do /bin/sleep 0.01; done\nexit 4\n", false, "(4)" },
    };

    for (const auto& c : cases)
    {
        // Clears what the previous case, or an interrupted run, left behind: an old mark would end
        // the wait too soon, and an old release file would let the slow opener finish at once.
        bin.deleteRecursively();
        received.deleteFile();
        release.deleteFile();
        ASSERT_TRUE (bin.createDirectory());

        if (c.opener != nullptr)
        {
            const auto opener = bin.getChildFile ("xdg-open");
            // Line ends are forced to "\n", since a carriage return after "/bin/sh" would make the
            // system look for a shell of another name.
            ASSERT_TRUE (opener.replaceWithText (c.opener, false, false, "\n"));
            ASSERT_TRUE (opener.setExecutePermission (true));
        }

        // The click must not wait for the opener: the last one cannot finish before the test releases it. Where
        // the click waited for it (as long as 1.5 s), it missed the failure that came later.
        setTestEnvironmentVariable ("PATH", bin.getFullPathName());
        const auto clicked = juce::Time::getMillisecondCounterHiRes();
        // The click also has to clear the message of the case before, or the wait below would stop
        // at once on the old text.
        page.getFolderButton().onClick();
        const auto clickMs = juce::Time::getMillisecondCounterHiRes() - clicked;
        setTestEnvironmentVariable ("PATH", path);
        EXPECT_LT (clickMs, 1000.0) << (c.opener != nullptr ? c.opener : "none") << ": the click waited for the opener";
        // Created after the time is measured, so the slow opener cannot have finished during the
        // click. The other openers ignore it.
        release.create();

        // The answer arrives through the message loop.
        for (const auto until = juce::Time::getMillisecondCounterHiRes() + 10000.0;
             juce::Time::getMillisecondCounterHiRes() < until
             && (c.opened ? ! received.existsAsFile() : page.getStatusText().isEmpty());)
        {
            // False means the queue was empty, so the loop rests for a moment instead of spinning.
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (5);
        }

        if (c.opened)
        {
            EXPECT_TRUE (page.getStatusText().isEmpty()) << page.getStatusText();
            EXPECT_EQ (received.loadFileAsString(), presetFolder.folder().getFullPathName()) << "one argument, the folder";
        }
        else
        {
            EXPECT_TRUE (page.getStatusText().startsWith ("could not open folder") && page.getStatusText().contains (c.said))
                << (c.opener != nullptr ? c.opener : "none") << ": " << page.getStatusText();
        }
    }

    bin.deleteRecursively();
    received.deleteFile();
    release.deleteFile();
}

TEST_F (PresetsPageTest, AFolderOpenerAnsweringAfterTheEditorClosedChangesNothing)
{
    auto& page = open();
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    const auto bin = presetFolder.folder().getSiblingFile ("vantaro-opener bin");
    const auto finished = presetFolder.folder().getSiblingFile ("vantaro-opener-finished");
    bin.deleteRecursively();
    // A mark left by an earlier run would end the wait before this opener has done anything.
    finished.deleteFile();
    ASSERT_TRUE (bin.createDirectory());

    const auto opener = bin.getChildFile ("xdg-open");
    // The 0.3 s leave time to close the editor first. The mark is made just before the failing
    // exit, so the test can tell when the answer is due.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n/bin/sleep 0.3\n/bin/touch \"${0%/*}/../vantaro-opener-finished\"\nexit 5\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    setTestEnvironmentVariable ("PATH", bin.getFullPathName());
    page.getFolderButton().onClick();
    setTestEnvironmentVariable ("PATH", path);

    processor->editorBeingDeleted (editor.get());
    // From here on the page reference dangles and must not be used. The processor lives on, as it
    // does when a host closes just the window.
    editor.reset();

    // The failure arrives for a page that is gone: nothing may touch it.
    for (const auto until = juce::Time::getMillisecondCounterHiRes() + 5000.0;
         juce::Time::getMillisecondCounterHiRes() < until && ! finished.existsAsFile();)
        juce::Thread::sleep (10);

    // The exit comes just after the mark, so its answer may still be on the way: up to 100 rounds,
    // about half a second on an empty queue, give it time to be delivered.
    for (int i = 0; i < 100; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);

    // Shows that the opener really ran. Had it not started, there would have been no late answer
    // and the test would have proved nothing.
    EXPECT_TRUE (finished.existsAsFile());
    bin.deleteRecursively();
    finished.deleteFile();
}

TEST_F (PresetsPageTest, FolderNeverOpensOrRunsSomethingThatIsNotAFolder)
{
    auto& page = open();

    // The location names a program that would leave a mark if anything ran it.
    const auto marker = presetFolder.folder().getSiblingFile ("vantaro-folder-marker");
    marker.deleteFile();
    const auto program = presetFolder.folder().getSiblingFile ("vantaro-not-a-folder.sh");
    ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n"));
    ASSERT_TRUE (program.setExecutePermission (true));

    // Changed after the page is open, so the click itself has to look at what the location is now.
    setTestEnvironmentVariable ("VANTARO_PRESET_DIR", program.getFullPathName());
    page.getFolderButton().onClick();
    // A program started in the background needs a moment to leave its mark. Checking at once could
    // miss it.
    juce::Thread::sleep (300);
    setTestEnvironmentVariable ("VANTARO_PRESET_DIR", presetFolder.folder().getFullPathName());

    EXPECT_FALSE (marker.exists());
    // The file must not have been removed to make room for a folder either.
    EXPECT_TRUE (program.existsAsFile());
    EXPECT_TRUE (page.getStatusText().isNotEmpty());
    program.deleteFile();
}

TEST_F (PresetsPageTest, FactoryWritesBackTheMissingFactoryPresetsWithoutAskingOrOverwriting)
{
    auto& page = open();
    ASSERT_TRUE (file ("Glass Rain.vantaro").deleteFile());
    ASSERT_TRUE (file ("Basalt.vantaro").replaceWithText ("the user's own file, whatever it holds"));
    // The files were changed behind the library's back. After the rescan Glass Rain is gone from
    // the names counted below, which is why restoring it adds exactly one.
    library().refresh();
    library().loadPreset (library().indexOf ("Dust"));
    const auto namesBefore = library().getPresetNames();

    page.getFactoryButton().onClick();

    EXPECT_TRUE (file ("Glass Rain.vantaro").existsAsFile());
    // A file that has a factory preset's name counts as present whatever is in it, so the user's
    // text survives and Basalt is not among the restored.
    EXPECT_EQ (file ("Basalt.vantaro").loadFileAsString(), "the user's own file, whatever it holds");
    EXPECT_EQ (page.getStatusText(), "restored 1 factory preset");
    EXPECT_EQ (library().getPresetNames().size(), namesBefore.size() + 1);
    EXPECT_EQ (library().getPreset (library().getCurrentIndex()).name, "Dust") << "the current preset stays current";
    EXPECT_EQ (page.getNumRows(), library().getNumPresets()) << "the list shows the restored preset";

    page.getFactoryButton().onClick();
    EXPECT_EQ (page.getStatusText(), "no factory preset missing");
}

TEST_F (PresetsPageTest, AClickOnAPresetRemovedOutsideThePluginSaysSoAndTheListForgetsIt)
{
    auto& page = open ({ "Dust", "Glass", "Moss" });
    library().loadPreset (library().indexOf ("Dust"));
    setValue (processor->apvts, "size", 600.0f);
    const auto& fxPresetButton = editor->getHeader (Page::fx).getPresetButton();
    const auto leftClick = mouseEventOn (page.getList(), { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier);

    // Another preset's file gone: the state and the current preset stay, the row goes from every list.
    ASSERT_TRUE (file ("Glass.vantaro").deleteFile());
    // The library has not rescanned yet, so it still lists Glass and gives its row, just as a user
    // would see it.
    page.listBoxItemClicked (library().indexOf ("Glass"), leftClick);

    EXPECT_EQ (page.getStatusText(), "\"Glass\" is no longer in the preset folder");
    EXPECT_EQ (library().indexOf ("Glass"), -1);
    EXPECT_EQ (page.getNumRows(), library().getNumPresets());
    // Removing a row can shift the others, so the selection is compared with Dust's new index and
    // not with a remembered one.
    EXPECT_EQ (page.getList().getSelectedRow(), library().indexOf ("Dust")) << "the selection follows the shorter list";
    EXPECT_EQ (currentName(), "Dust");
    EXPECT_FLOAT_EQ (valueOf (processor->apvts, "size"), 600.0f);
    // The failed load must not reset the unsaved mark, or the edits could later be replaced as if
    // they were saved.
    EXPECT_TRUE (library().isModified());
    EXPECT_EQ (fxPresetButton.getDisplayText(), "Dust *");

    // The current preset's own file gone: what is playing belongs to no preset now, and stays as it is.
    ASSERT_TRUE (file ("Dust.vantaro").deleteFile());
    page.listBoxItemClicked (library().indexOf ("Dust"), leftClick);

    EXPECT_EQ (page.getStatusText(), "\"Dust\" is no longer in the preset folder");
    EXPECT_EQ (library().indexOf ("Dust"), -1);
    // The first preset is not loaded in its place here, as that would throw away the edited sound.
    EXPECT_LT (library().getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ (valueOf (processor->apvts, "size"), 600.0f);
    EXPECT_EQ (fxPresetButton.getDisplayText(), "no preset *");

    // A file that is there but damaged is no removal: it stays listed, and the page says it cannot be read.
    ASSERT_TRUE (file ("Moss.vantaro").replaceWithText ("<not a preset"));
    page.listBoxItemClicked (library().indexOf ("Moss"), leftClick);
    EXPECT_EQ (page.getStatusText(), "\"Moss\" cannot be read: nothing changed");
    // It keeps its row, since the file still exists and may be repaired or replaced.
    EXPECT_GE (library().indexOf ("Moss"), 0);

    // The next good load clears the message.
    page.listBoxItemClicked (0, leftClick);
    EXPECT_TRUE (page.getStatusText().isEmpty()) << page.getStatusText();
    EXPECT_EQ (library().getCurrentIndex(), 0);
}
