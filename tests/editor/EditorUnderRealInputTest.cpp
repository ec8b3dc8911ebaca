// The editor in a real window under a real mouse and keyboard: the events come from the X server (XTEST), so
// the framework's hit-testing, mouse-button handling and keyboard focus rules run between the hand and our
// controls, as they do for a musician.

#include "editor/modulation/ModAssignPopupWindow.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetManager.h"
#include "params/LfoParameterIds.h"
#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/RealInput.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <X11/keysym.h>

#include <functional>

namespace
{

    // Sends synthetic pointer and key events to a live editor window and checks what they change
    // on screen, in the parameters and in the preset library. SetUp writes presets into the
    // folder, then builds the processor, then the editor that refers to it; TearDown takes the two
    // objects down in the reverse order. Input reaches the controls asynchronously, so the helpers
    // let RealInput::handleEventsFor run after a page or size change, before a position is read.
    // Several tests compare a snapshot() text from before an event with one from after it, so a
    // side effect nobody thought of still fails them.
    class EditorUnderRealInput : public ::testing::Test
    {
    protected:
        // Members are destroyed in reverse order, so the folder, declared first, outlives the
        // processor and the editor even when SetUp stops halfway.
        ScopedPresetFolder presetFolder;
        std::unique_ptr<VantaroAudioProcessor> processor;
        std::unique_ptr<VantaroAudioProcessorEditor> editor;
        RealInput input;

        void SetUp() override
        {
            // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs,
            // with no editor and no processor.
            ASSERT_TRUE (input.isAvailable()) << "needs an X server with the XTEST extension (xvfb-run)";

            // Written before the processor is built, so both presets are already in the folder
            // whenever the library looks. Each holds a bare parameters tree without any values.
            for (const auto* name : { "Dust", "Glass" })
                ASSERT_TRUE (PresetManager::writePresetFile (presetFolder.folder().getChildFile (juce::String (name) + ".vantaro"),
                                                             juce::ValueTree (StateIds::parameters), false));

            processor = std::make_unique<VantaroAudioProcessor>();
            editor = std::make_unique<VantaroAudioProcessorEditor> (*processor);
            editor->setTopLeftPosition (40, 40);
            // As a temporary window it is left alone by the window manager: no title bar and no
            // new placement shift it from 40, 40.
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            // The X server maps the window in its own time; a click sent before that would land on
            // whatever lies behind it.
            RealInput::handleEventsFor (150);
        }

        void TearDown() override
        {
            // The editor is null when SetUp failed before creating it.
            if (editor != nullptr)
            {
                // A test may end with a menu still open. It is dismissed, and its closing handled,
                // while the editor it was opened from still exists.
                juce::PopupMenu::dismissAllActiveMenus();
                RealInput::handleEventsFor (40);
                editor->removeFromDesktop();
                // A host's wrapper makes this call before deleting an editor; it lets the
                // processor drop any pointer to it.
                processor->editorBeingDeleted (editor.get());
                editor.reset();
            }

            // After the editor, which holds a reference to the processor.
            processor.reset();
            // Otherwise settings saved by one test would be read by the next.
            getGlobalSettingsFile().deleteFile();
        }

        // The id must exist: getParameter returns null for an unknown one, and the result is
        // dereferenced unchecked.
        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->apvts.getParameter (id); }

        // Handles events after the switch, so that the new page is in place before a test computes
        // a position on it or clicks.
        void show (Page page)
        {
            editor->showPage (page);
            RealInput::handleEventsFor (40);
        }

        // The scale is a factor, 1.0 for 100 %. The wait is longer than in show() because the
        // window itself changes size on the X server, and screen positions are right only after
        // that.
        void resize (float scale)
        {
            editor->setUiScale (scale);
            RealInput::handleEventsFor (100);
        }

        // Finds a row by its exact label. It returns a reference, so a missing label throws; the
        // test then fails with the label in its message instead of crashing.
        HSlider& row (const juce::String& label)
        {
            for (auto* r : editor->getFxPage().getSliders())
                if (r->getLabel() == label)
                    return *r;

            throw std::runtime_error ("no row " + label.toStdString());
        }

        // Relies on the order of the switch rows: the first one is taken, and there must be at
        // least one.
        ChoiceButton& feedbackSwitch() { return editor->getFxPage().getSwitchRows().front()->getChoiceButton(); }
        // LFOs are counted from 1 here, in step with lfoDepthId (1) and lfoRateId (1) in the drag
        // test.
        LfoBlock& lfo1() { return editor->getModulationPage().getBlock (1); }

        // The assignment popup of the "size" row, opened with a click on its square.
        ModAssignPopup& openSizePopup()
        {
            // The square can be hit only while its page is showing.
            show (Page::fx);
            input.click (centreOnScreen (*row ("size").getAssignSquare()));
            // The cast gives null both when no popup is open and when the open one is of another
            // kind, so the check below covers the two.
            auto* window = dynamic_cast<ModAssignPopupWindow*> (editor->getPopup());

            if (window == nullptr)
                throw std::runtime_error ("the square opened no popup");

            // The reference is good only until the popup closes, so callers fetch it anew for each
            // opening.
            return window->getContent();
        }

        // Returns the first visible page as a number, or -1 when none is visible, which snapshot()
        // then records like any other state.
        int visiblePage()
        {
            for (auto page : { Page::fx, Page::modulation, Page::presets, Page::settings })
                if (editor->getPage (page).isVisible())
                    return (int) page;

            return -1;
        }

        // Everything a stray click or key could change, as text: a difference names what changed.
        juce::String snapshot()
        {
            juce::StringArray lines;
            lines.add ("page " + juce::String (visiblePage()));
            lines.add ("window " + editor->getBounds().toString());

            // Values are the normalised 0..1 ones. A parameter that is not ranged is left out.
            for (auto* p : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    lines.add (ranged->getParameterID() + " " + juce::String (ranged->getValue()));

            // A child that does not exist adds no line, so merely creating one counts as a change
            // too.
            for (auto type : { StateIds::modMatrix, StateIds::randomSteps })
                if (auto child = processor->apvts.state.getChildWithName (type); child.isValid())
                    lines.add (child.toXmlString());

            auto& library = processor->presetManager;
            lines.add ("presets " + library.getPresetNames().joinIntoString (",") + " current " + juce::String (library.getCurrentIndex())
                       + (library.isModified() ? " modified" : ""));
            lines.add ("clear requested " + juce::String ((int) processor->clearRequested.load()));
            // The popup test replaces "popup 0" in this text, so the wording here and there must
            // stay the same.
            lines.add ("popup " + juce::String ((int) editor->hasPopup()));
            // An open popup menu is a modal component, so a menu opened by a stray click raises
            // this count.
            lines.add ("menus " + juce::String (juce::ModalComponentManager::getInstance()->getNumModalComponents()));
            lines.add ("naming " + juce::String ((int) editor->getPresetsPage().isEditingName()));
            lines.add ("lfo tab " + juce::String (editor->getModulationPage().getSelectedLfo()));
            // Unsaved edits and the file's contents are both recorded: a click on save can alter
            // the file, a click on a setting alters just the page.
            lines.add ("settings " + juce::String ((int) editor->getSettingsPage().hasUnsavedEdits()) + " "
                       + getGlobalSettingsFile().loadFileAsString());
            return lines.joinIntoString ("\n");
        }
    };

    // A slider's thumb as a pixel on the screen.
    juce::Point<int> thumbOnScreen (const GestureSlider& slider)
    {
        // The slider gives the thumb's x in its own coordinates; onScreen turns that into a screen
        // pixel, at half the slider's height.
        return onScreen (slider, { (float) slider.getPositionOfValue (slider.getValue()), (float) slider.getHeight() * 0.5f });
    }
}

// The test measures pixels and not values, so the same check fits tracks with different ranges and
// scales: the thumb must travel exactly as far as the pointer.
TEST_F (EditorUnderRealInput, TheThumbFollowsThePointerOnEveryTrackAtEveryScale)
{
    struct Case
    {
        const char* what;
        float scale;
        // A function rather than a reference, because the slider has to be fetched after the
        // resize, and a popup's slider does not exist until the popup is opened.
        std::function<GestureSlider&()> slider;
        juce::String parameterId;   // the parameter whose gesture brackets the drag, if any
    };

    // The popup depths and the window size have an empty parameter id, so no gestures are counted
    // for them.
    const Case cases[] = {
        { "fx size row at 100 %", 1.0f, [&]() -> GestureSlider& { show (Page::fx); return row ("size").getSlider(); }, ParamIds::size },
        { "fx spray row at 200 %", 2.0f, [&]() -> GestureSlider& { show (Page::fx); return row ("spray").getSlider(); }, ParamIds::spray },
        { "fx damp row at 75 %", 0.75f, [&]() -> GestureSlider& { show (Page::fx); return row ("damp").getSlider(); }, ParamIds::damp },
        { "lfo depth row at 150 %", 1.5f, [&]() -> GestureSlider& { show (Page::modulation); return lfo1().getSliders()[0]->getSlider(); }, lfoDepthId (1) },
        { "lfo rate row at 100 %", 1.0f, [&]() -> GestureSlider& { show (Page::modulation); return lfo1().getRateRow().getSlider(); }, lfoRateId (1) },
        { "popup depth track at 100 %", 1.0f, [&]() -> GestureSlider& { return openSizePopup().getRow (1).depth; }, {} },
        { "popup depth track at 200 %", 2.0f, [&]() -> GestureSlider& { return openSizePopup().getRow (2).depth; }, {} },
        { "window size setting at 100 %", 1.0f, [&]() -> GestureSlider& { show (Page::settings); return editor->getSettingsPage().getWindowSizeSlider(); }, {} },
    };

    // Lives on the stack while the processor lives until TearDown, so it has to be removed as a
    // listener before the test returns.
    GestureCounter gestures;
    processor->addListener (&gestures);

    for (const auto& c : cases)
    {
        // Resizing closes an open popup, so it comes before the call that may open one.
        resize (c.scale);
        auto& slider = c.slider();
        // The track's ends come from the slider's own mapping, at the scale just set, not from the
        // component's edges.
        const auto trackStart = onScreen (slider, { (float) slider.getPositionOfValue (slider.getMinimum()), 0.0f });
        const auto trackEnd = onScreen (slider, { (float) slider.getPositionOfValue (slider.getMaximum()), 0.0f });
        const auto start = thumbOnScreen (slider);

        // A third of the track, towards its far side.
        const auto towardsEnd = start.x - trackStart.x < trackEnd.x - start.x;
        // With a track from 100 to 400 and the thumb at 190, 90 pixels lie before it and 210
        // after, so dx is +100; with the thumb at 310 it is -100. The chosen side has at least
        // half the track, so the drag cannot run into an end and stop the thumb short of the
        // pointer.
        const auto dx = (towardsEnd ? 1 : -1) * (trackEnd.x - trackStart.x) / 3;

        // Drops what earlier cases counted, so that the numbers below belong to this drag alone.
        gestures.begins.clear();
        gestures.ends.clear();
        input.drag (start, start + juce::Point<int> (dx, 0));

        // Two pixels of tolerance absorb the rounding between slider values and whole screen
        // pixels.
        EXPECT_NEAR (thumbOnScreen (slider).x, start.x + dx, 2) << c.what << ": the thumb ends under the pointer";

        if (c.parameterId.isNotEmpty())
        {
            // The counter is keyed by the parameter's index in the processor, which is what a
            // listener is told, not by its id.
            const auto index = parameter (c.parameterId).getParameterIndex();
            EXPECT_EQ (gestures.begins[index], 1) << c.what << ": one gesture per drag";
            EXPECT_EQ (gestures.ends[index], 1) << c.what << ": one gesture per drag";
        }

        // Also runs for the page sliders, where no popup is open.
        editor->closePopup();
    }

    processor->removeListener (&gestures);
}

TEST_F (EditorUnderRealInput, StfuOnLoadFlipsOnAClickAndGoesBackOnOnARightClick)
{
    show (Page::settings);
    auto& page = editor->getSettingsPage();
    const auto onTheSwitch = centreOnScreen (page.getStfuOnLoadSlider());
    // The starting point for the sequence on, off, on, off; from "off" the clicks below would
    // prove the opposite.
    ASSERT_EQ (page.stfuOnLoadText(), "on");

    input.click (onTheSwitch);
    EXPECT_EQ (page.stfuOnLoadText(), "off") << "a click flips it";

    // Sent while the switch is off, so a right-click that did nothing would be noticed.
    input.click (onTheSwitch, RealInput::right);
    EXPECT_EQ (page.stfuOnLoadText(), "on") << "a right-click resets it to its default";

    input.moveTo (centreOnScreen (page.getBadge()));   // far away, so the next click is not a double-click
    input.click (onTheSwitch);
    EXPECT_EQ (page.stfuOnLoadText(), "off");
    // The switch has left its starting state and nothing has been saved.
    EXPECT_TRUE (page.hasUnsavedEdits());
}

TEST_F (EditorUnderRealInput, APressAnywhereOutsideTheOpenPopupClosesItAndDoesNothingElse)
{
    // The position is computed inside the loop, after the window has its new shape and the popup
    // is open.
    struct Case { const char* what; std::function<juce::Point<int>()> where; };

    // Most targets would react to a plain click, so a press that passes through the closing popup
    // shows up in the snapshot. The last point, x 480, lies beyond a page 360 wide in a window of
    // 600.
    const Case cases[] = {
        { "the stfu button", [&] { return centreOnScreen (editor->getFxPage().getStfuButton()); } },
        { "another row's slider", [&] { return thumbOnScreen (editor->getFxPage().getSliders().back()->getSlider()); } },
        { "a switch", [&] { return centreOnScreen (feedbackSwitch()); } },
        { "a header's page button", [&] { return centreOnScreen (editor->getHeader (Page::fx).getPageButton (Page::settings)); } },
        { "the resize corner", [&] { return onScreen (*editor, { (float) editor->getWidth() - 3.0f, (float) editor->getHeight() - 3.0f }); } },
        { "the margin of a window wider than the pages", [&] { return onScreen (*editor, { 480.0f, 300.0f }); } },
    };

    for (const auto& c : cases)
    {
        editor->setSize (600, 488);   // a host that gives the window its own shape; the pages stay 360 x 488
        RealInput::handleEventsFor (100);
        openSizePopup();
        ASSERT_TRUE (editor->hasPopup()) << c.what;

        // Taken with the popup open, so it contains "popup 1".
        const auto before = snapshot();
        const auto where = c.where();
        // Guards the case itself: if the layout put the popup over the target, the click would be
        // one inside it.
        ASSERT_FALSE (editor->getPopup()->getScreenBounds().contains (where)) << c.what << " lies outside the popup";
        input.click (where);

        EXPECT_FALSE (editor->hasPopup()) << c.what << " closes the popup";
        // Closing the popup is the one permitted difference. The later text reads "popup 0", is
        // turned back into "popup 1", and must then match in full.
        EXPECT_EQ (snapshot().replace ("popup 0", "popup 1"), before) << c.what << " does nothing else";
        // A failed EXPECT does not end the loop, so a popup that stayed open is closed here and
        // cannot spoil the next case.
        editor->closePopup();
        input.moveTo ({ 5, 5 });   // the next press is no double-click
    }
}

TEST_F (EditorUnderRealInput, KeysWhileThePopupIsOpenDoNotReachTheControlsUnderIt)
{
    show (Page::fx);
    input.click (centreOnScreen (feedbackSwitch()));   // the switch takes the keyboard, as a combo box does
    // Read after the click, which may itself have changed the selection.
    const auto before = feedbackSwitch().getSelectedItemIndex();

    openSizePopup();
    ASSERT_TRUE (editor->hasPopup());

    // The popup must survive each key; once it closed, the remaining keys would no longer test
    // anything.
    for (auto key : std::initializer_list<unsigned long> { XK_Right, XK_Left, XK_Down, XK_Up, XK_Return, XK_space, XK_Tab })
    {
        input.tapKey (key);
        EXPECT_EQ (feedbackSwitch().getSelectedItemIndex(), before) << "key " << key;
        EXPECT_TRUE (editor->hasPopup()) << "key " << key;
    }

    // Comes last because it ends the state the loop depends on.
    input.tapKey (XK_Escape);
    EXPECT_FALSE (editor->hasPopup()) << "Escape closes it";
}

TEST_F (EditorUnderRealInput, ARightClickPressesNoButton)
{
    auto& library = processor->presetManager;
    library.loadPreset (library.indexOf ("Dust"));
    // The value is normalised: 0.9 is a position within the range, not a size.
    parameter (ParamIds::size).setValueNotifyingHost (0.9f);   // an unsaved edit that a stray delete would lose
    // The library notices the edit while events are handled; isModified() could still be false
    // right after the call above.
    RealInput::handleEventsFor (200);
    ASSERT_TRUE (library.isModified());

    struct Case { const char* what; Page page; std::function<juce::Component&()> control; };

    auto& presets = editor->getPresetsPage();
    auto& settings = editor->getSettingsPage();
    auto& modulation = editor->getModulationPage();

    const Case cases[] = {
        { "delete", Page::presets, [&]() -> juce::Component& { return presets.getDeleteButton(); } },
        { "rename", Page::presets, [&]() -> juce::Component& { return presets.getRenameButton(); } },
        { "save as", Page::presets, [&]() -> juce::Component& { return presets.getSaveAsButton(); } },
        { "settings save", Page::settings, [&]() -> juce::Component& { return settings.getSaveButton(); } },
        { "settings reset", Page::settings, [&]() -> juce::Component& { return settings.getResetButton(); } },
        { "stfu", Page::fx, [&]() -> juce::Component& { return editor->getFxPage().getStfuButton(); } },
        { "logo", Page::modulation, [&]() -> juce::Component& { return modulation.getHeader().getLogo(); } },
        { "presets icon", Page::fx, [&]() -> juce::Component& { return editor->getHeader (Page::fx).getPageButton (Page::presets); } },
        { "modulation icon", Page::fx, [&]() -> juce::Component& { return editor->getHeader (Page::fx).getPageButton (Page::modulation); } },
        { "settings icon", Page::fx, [&]() -> juce::Component& { return editor->getHeader (Page::fx).getPageButton (Page::settings); } },
        { "preset button", Page::fx, [&]() -> juce::Component& { return editor->getHeader (Page::fx).getPresetButton(); } },
        { "lfo tab", Page::modulation, [&]() -> juce::Component& { return modulation.getTab (3); } },
        { "lfo reset", Page::modulation, [&]() -> juce::Component& { return modulation.getResetButton(); } },
        { "rate unit", Page::modulation, [&]() -> juce::Component& { return lfo1().getRateRow().getUnitButton(); } },
        { "modulation square", Page::fx, [&]() -> juce::Component& { return *row ("size").getAssignSquare(); } },
    };

    for (const auto& c : cases)
    {
        // Before the snapshot, since the page is part of the text.
        show (c.page);
        const auto before = snapshot();
        input.click (centreOnScreen (c.control()), RealInput::right);
        EXPECT_EQ (snapshot(), before) << c.what;
        input.moveTo ({ 5, 5 });
    }

    // Outside the table because the popup has to be opened first, with a left click. The snapshot
    // follows the opening, so a right-click that closed the popup would fail as well.
    auto& popupRow = openSizePopup().getRow (1);
    const auto before = snapshot();
    input.click (centreOnScreen (popupRow.toggle), RealInput::right);
    input.click (centreOnScreen (popupRow.direction), RealInput::right);
    EXPECT_EQ (snapshot(), before) << "the popup's on/off square and direction";
}

TEST_F (EditorUnderRealInput, AfterAClickTheKeysChangeNothingTheUserDidNotPoint)
{
    struct Case { const char* what; Page page; std::function<juce::Point<int>()> where; };

    auto& modulation = editor->getModulationPage();

    const Case cases[] = {
        { "an fx slider", Page::fx, [&] { return thumbOnScreen (row ("size").getSlider()); } },
        { "an fx row's label", Page::fx, [&] { return onScreen (row ("size"), { 10.0f, 10.0f }); } },
        { "stfu", Page::fx, [&] { return centreOnScreen (editor->getFxPage().getStfuButton()); } },
        { "an lfo slider", Page::modulation, [&] { return thumbOnScreen (lfo1().getSliders()[1]->getSlider()); } },
        { "the lfo rate", Page::modulation, [&] { return thumbOnScreen (lfo1().getRateRow().getSlider()); } },
        { "the hz/bpm unit", Page::modulation, [&] { return centreOnScreen (lfo1().getRateRow().getUnitButton()); } },
        { "an lfo tab", Page::modulation, [&] { return centreOnScreen (modulation.getTab (2)); } },
        { "the waveform", Page::modulation, [&] { return centreOnScreen (modulation.getDisplay()); } },
        { "the window size", Page::settings, [&] { return thumbOnScreen (editor->getSettingsPage().getWindowSizeSlider()); } },
        { "a header's page button", Page::settings, [&] { return centreOnScreen (editor->getHeader (Page::settings).getPageButton (Page::modulation)); } },
    };

    for (const auto& c : cases)
    {
        show (c.page);
        input.click (c.where());
        RealInput::handleEventsFor (200);      // the library notices what the click itself changed
        // Left set, the flag would hide a second request made by a key: true would stay true.
        processor->clearRequested = false;   // what the click itself asked for is not the question here
        // One reference for the four keys, so a change made by an early key also fails the later
        // ones.
        const auto before = snapshot();

        for (auto key : std::initializer_list<unsigned long> { XK_Return, XK_space, XK_Right, XK_Down })
        {
            input.tapKey (key);
            EXPECT_EQ (snapshot(), before) << c.what << ", then key " << key;
        }

        input.moveTo ({ 5, 5 });
    }

    // The editor holds the focus, so its own keys still work.
    show (Page::fx);
    input.click (thumbOnScreen (row ("size").getSlider()));
    // With false, a focused child does not count: the editor itself must hold the focus.
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
}

TEST_F (EditorUnderRealInput, ThePresetsPageSaysWhyAClickDidNothing)
{
    auto& library = processor->presetManager;
    auto& page = editor->getPresetsPage();
    show (Page::presets);
    library.loadPreset (0);
    RealInput::handleEventsFor (100);
    // The refusal below depends on the first preset being a base one.
    ASSERT_TRUE (library.getPreset (0).isBase);

    input.click (centreOnScreen (page.getDeleteButton()));
    RealInput::handleEventsFor (100);
    EXPECT_EQ (page.getStatusText(), "base presets cannot be deleted");
    // The message alone would not prove that the file was spared.
    EXPECT_TRUE (library.getPreset (0).file.existsAsFile());

    // Removed outside the plug-in, then clicked in the list.
    const auto glass = library.indexOf ("Glass");
    // The index was looked up beforehand, because once the library notices the deletion it answers
    // -1 for this name.
    ASSERT_TRUE (presetFolder.folder().getChildFile ("Glass.vantaro").deleteFile());
    auto& list = page.getList();
    // A row scrolled out of view has no point on the screen to click.
    list.scrollToEnsureRowIsOnscreen (glass);
    RealInput::handleEventsFor (100);
    // With true, the row's position is relative to the list box itself and so takes the scrolling
    // into account, as onScreen needs.
    input.click (onScreen (list, list.getRowPosition (glass, true).toFloat().getCentre()));
    RealInput::handleEventsFor (100);

    EXPECT_EQ (page.getStatusText(), "\"Glass\" is no longer in the preset folder");
    EXPECT_EQ (library.indexOf ("Glass"), -1);
    // The stale row has to leave the page's list as well as the library.
    EXPECT_EQ (page.getNumRows(), library.getNumPresets());
    EXPECT_EQ (library.getCurrentIndex(), 0) << "nothing else was loaded";
}
