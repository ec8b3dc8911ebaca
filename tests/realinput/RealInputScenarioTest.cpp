// The built plug-in's editor under a musician's real mouse and keyboard: Vantaro.vst3 loaded through the
// framework's VST3 hosting, its editor in a top-level window on the test's X server, driven by XTEST events
// at 100 % and 200 %, and judged by what the host reads back (the state chunk, the files) and what the screen
// shows. Each scenario runs alone with --gtest_filter=*/<name>_at100 (or _at200); pictures of its key steps go
// to realinput-pictures/<name>_at<percent>/ in the build tree.

#include "presets/FactoryBank.h"
#include "tests/realinput/RealInputSession.h"
#include "tests/realinput/ScreenGrab.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
    using namespace ControlMap;
    using Page = RealInputSession::Page;
    using Session = RealInputSession;

    const juce::Identifier modMatrix { "MODMATRIX" }, randomSteps { "RANDOMSTEPS" };

    juce::var modSlot (Session& s, const juce::String& property) { return s.stateProperty (modMatrix, property); }

    // Double-clicks a row's slider, types over the selected text and leaves the field with Return.
    void typeInto (Session& s, juce::Rectangle<float> slider, const std::string& text)
    {
        s.doubleClick (slider);
        s.type (text);
        s.picture ("typed " + juce::String (text));
        s.key ("Return");
    }

    // The popup of the size row's square: opened by a click, as a musician opens it.
    Popup openSizePopup (Session& s)
    {
        s.click (fx::square (fx::size));
        return popupFor (fx::square (fx::size));
    }

    void saveAs (Session& s, const std::string& name)
    {
        s.click (presets::saveAs());
        s.type (name);
        s.key ("Return");
    }

    // Pixels of a layout area that changed between two pictures of the window.
    int changedPixels (Session& s, const juce::Image& before, const juce::Image& after, juce::Rectangle<float> area)
    {
        return ScreenGrab::countDifferences (before, after, s.inPicture (area));
    }

    struct Scenario
    {
        const char* name;
        std::function<void (Session&)> run;
        std::function<void (const juce::File&)> seed = {};

        friend void PrintTo (const Scenario& scenario, std::ostream* os) { *os << scenario.name; }
    };

    //==================================================================================================================
    // A typed value is finished by any press outside its field: a value is applied as Return applies it, a preset
    // name is cancelled; nothing stale is applied later by the next click that takes the focus.

    void typedValueIsAppliedByAClickOnThePageBackground (Session& s)
    {
        s.doubleClick (fx::slider (fx::size));
        s.type ("500");
        s.picture ("size typed");
        s.click (fx::background);
        s.park();
        s.picture ("background clicked");
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5) << "the click away applies the typed value at once";

        s.rightClick (fx::slider (fx::size));
        s.click (logo);   // a button, which takes the keyboard focus
        EXPECT_NEAR (s.parameter ("size"), 280.0, 0.5) << "no stale text comes back at the next click";
    }

    void typedValueIsAppliedByAClickOnAnotherSlider (Session& s)
    {
        s.doubleClick (fx::slider (fx::size));
        s.type ("500");
        s.click (Session::onTrack (fx::slider (fx::regen), 0.58));
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5);
    }

    void typedValueIsAppliedByAClickOnAModulationSquare (Session& s)
    {
        s.doubleClick (fx::slider (fx::size));
        s.type ("500");
        s.click (fx::square (fx::spray));
        s.picture ("square clicked");
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5);
    }

    void typedDepthIsAppliedByAClickOnAnotherDepthSlider (Session& s)
    {
        const auto popup = openSizePopup (s);
        s.doubleClick (popup.depth (1));
        s.type ("75");
        s.picture ("depth typed");
        s.click (Session::onTrack (popup.depth (2), 0.5));
        s.picture ("other depth clicked");
        EXPECT_NEAR ((double) modSlot (s, "size_lfo1_depth"), 0.75, 1.0e-4);
    }

    void typedLfoRateIsAppliedByAClickOnThePageBackground (Session& s)
    {
        s.showPage (Page::modulation);
        s.doubleClick (modulation::slider (modulation::rate));
        s.type ("12.345");
        s.click (modulation::background);
        EXPECT_NEAR (s.parameter ("lfo1Rate"), 12.345, 1.0e-3);
    }

    // Musicians double-click the number: a depth's percentage and the window size's number open the fields their
    // sliders open.
    void numbersOfTheDepthAndTheWindowSizeOpenTheirFields (Session& s)
    {
        const auto popup = openSizePopup (s);
        s.doubleClick (popup.percentage (1));
        s.type ("25");
        s.key ("Return");
        EXPECT_NEAR ((double) modSlot (s, "size_lfo1_depth"), 0.25, 1.0e-4) << "the depth's percentage opened no field";
        s.key ("Escape");

        s.showPage (Page::settings);
        s.doubleClick (settings::windowSizeValue);
        s.type ("150");
        s.key ("Return");
        s.click (settings::save());
        EXPECT_EQ ((double) s.settingsValue ("windowSizeGlobal"), 150.0) << "the window size's number opened no field";
    }

    void typedWindowSizeIsAppliedByAClickOnThePageBackground (Session& s)
    {
        s.showPage (Page::settings);
        s.doubleClick (settings::windowSizeSlider);
        s.type ("150");
        s.click (settings::background);
        s.park();
        s.picture ("background clicked");

        // A later change to the slider is what "save" writes, not the text typed before it.
        s.rightClick (settings::windowSizeSlider);
        s.click (settings::save());
        EXPECT_EQ ((double) s.settingsValue ("windowSizeGlobal"), 100.0);
    }

    void presetNameIsCancelledByAClickBelowTheList (Session& s)
    {
        s.showPage (Page::presets);
        s.click (presets::saveAs());
        s.type ("Kept");
        s.click (presets::status);   // the page itself, between the buttons and the list
        s.key ("Return");
        EXPECT_FALSE (s.presetFile ("Kept").exists()) << "Return after the click away saved the abandoned name";
    }

    //==================================================================================================================
    // A dragged thumb follows the pointer: the full range over the track's width, at every scale.

    void draggedRowThumbFollowsThePointer (Session& s)
    {
        const auto track = fx::slider (fx::blend);
        s.drag (Session::onTrack (track, 0.38), Session::onTrack (track, 0.63));
        EXPECT_NEAR (s.parameter ("blend"), 0.63, 0.03) << "moved a quarter of the track";
    }

    void draggedPopupDepthFollowsThePointer (Session& s)
    {
        const auto popup = openSizePopup (s);
        s.drag (Session::onTrack (popup.depth (1), 0.5), Session::onTrack (popup.depth (1), 0.75));
        s.picture ("depth dragged");
        EXPECT_NEAR ((double) modSlot (s, "size_lfo1_depth"), 0.75, 0.03) << "moved a quarter of the track";
    }

    //==================================================================================================================
    // "stfu on load": a click flips it, a right-click resets it.

    void stfuOnLoadFlipsOnAClickAndResetsOnARightClick (Session& s)
    {
        s.showPage (Page::settings);
        s.click (settings::stfuOnLoadSlider);
        s.park();
        s.picture ("clicked");
        s.click (settings::save());
        EXPECT_FALSE ((bool) s.settingsValue ("stfuOnLoadGlobal")) << "a click turns it off";

        s.rightClick (settings::stfuOnLoadSlider);
        s.click (settings::save());
        EXPECT_TRUE ((bool) s.settingsValue ("stfuOnLoadGlobal")) << "a right-click resets it to on";
    }

    //==================================================================================================================
    // Everything outside an open popup closes it and does nothing else, keys included. (A click in a margin
    // that a host leaves beside the content is the standalone test's: the framework's VST3 hosting always keeps
    // the editor's proportions.)

    void arrowKeysUnderAnOpenPopupChangeNothing (Session& s)
    {
        s.click (fx::switchButton (fx::feedbackMode));   // a control that takes the keyboard focus
        const auto mode = s.parameter ("feedbackMode");
        openSizePopup (s);

        for (const auto* key : { "Up", "Down", "Right", "Left", "Page_Up", "Home" })
            s.key (key);

        EXPECT_EQ (s.parameter ("feedbackMode"), mode) << "keys reached the switch under the popup";
    }

    //==================================================================================================================
    // Buttons answer the left button; a right-click does nothing where the control has no reset.

    void rightClickOnDeleteKeepsThePreset (Session& s)
    {
        s.showPage (Page::presets);
        saveAs (s, "Mine");
        ASSERT_TRUE (s.presetFile ("Mine").exists());

        s.rightClick (presets::remove());
        EXPECT_TRUE (s.presetFile ("Mine").exists());
        EXPECT_EQ (s.stateProperty ({}, "currentPreset").toString(), "Mine");
    }

    void rightClickOnRenameOrSaveAsOpensNoNameField (Session& s)
    {
        s.showPage (Page::presets);
        const auto before = s.presetFileNames();

        for (const auto button : { presets::rename(), presets::saveAs() })
        {
            s.rightClick (button);
            s.type ("typed");
            s.key ("Return");
        }

        s.picture ("after right-clicks");
        EXPECT_EQ (s.presetFileNames().joinIntoString (", "), before.joinIntoString (", "));
    }

    void rightClickOnResetWritesNoSettings (Session& s)
    {
        // The folder's settings file holds only the factory bank's record when the session starts.
        const auto settingsFile = s.presetFolder().getChildFile ("Vantaro.settings");
        const auto before = settingsFile.loadFileAsString();
        s.showPage (Page::settings);
        s.click (settings::stfuOnLoadSlider);
        s.rightClick (settings::windowSizeSlider);
        s.rightClick (settings::reset());
        EXPECT_EQ (settingsFile.loadFileAsString(), before);
    }

    void rightClickInThePopupTogglesNothing (Session& s)
    {
        const auto popup = openSizePopup (s);
        s.rightClick (popup.toggle (1));
        s.rightClick (popup.direction (1));
        s.picture ("right-clicked");
        EXPECT_FALSE ((bool) modSlot (s, "size_lfo1_enabled"));
        EXPECT_EQ ((int) modSlot (s, "size_lfo1_dir"), 0);
    }

    void rightClickOnTheLfoResetKeepsTheLfo (Session& s)
    {
        s.showPage (Page::modulation);
        typeInto (s, modulation::slider (modulation::rate), "12.345");
        ASSERT_NEAR (s.parameter ("lfo1Rate"), 12.345, 1.0e-3);
        s.rightClick (modulation::reset);
        EXPECT_NEAR (s.parameter ("lfo1Rate"), 12.345, 1.0e-3);
    }

    //==================================================================================================================
    // Focus stays where the user works, or goes nowhere a key can change.

    void returnAfterAClickOnAnLfoSliderStaysOnTheModulationPage (Session& s)
    {
        s.showPage (Page::modulation);
        s.click (Session::onTrack (modulation::slider (modulation::depth), 1.0));
        s.key ("Return");
        s.park();
        s.picture ("return pressed");
        s.key ("Down");
        s.key ("Return");
        s.picture ("down and return pressed");
        EXPECT_TRUE (s.isShowing (Page::modulation));
        EXPECT_EQ (s.parameter ("lfo1Shape"), 0.0) << "the keys reached the shape switch";
        s.key ("Escape");
    }

    void returnAfterAClickOnTheRateUnitKeepsTheSync (Session& s)
    {
        s.showPage (Page::modulation);
        s.click (modulation::rateUnit);
        ASSERT_EQ (s.parameter ("lfo1Sync"), 1.0) << "the click switched to bpm";
        s.key ("Return");
        EXPECT_EQ (s.parameter ("lfo1Sync"), 1.0);
    }

    //==================================================================================================================
    // The LFO rate's field shows the whole value, in hz and in bpm.

    void rateFieldShowsTheWholeValueInBothModes (Session& s)
    {
        s.showPage (Page::modulation);
        const auto slider = modulation::slider (modulation::rate);
        const auto row = modulation::row (modulation::rate).withTrimmedLeft (64);
        typeInto (s, slider, "12.345");
        ASSERT_NEAR (s.parameter ("lfo1Rate"), 12.345, 1.0e-3);

        const auto onSlider = s.window().toScreen (slider.getCentre());
        s.hands().moveTo (onSlider.x, onSlider.y);
        const auto closed = s.picture();
        s.doubleClick (slider);
        const auto hz = s.picture ("hz field");
        // "12.345" at the rows' 11-pixel type is about 35 pixels wide: the field is wider than 50.
        EXPECT_GT (ScreenGrab::differenceBounds (closed, hz, s.inPicture (row)).getWidth(), juce::roundToInt (50.0f * s.window().getScale()))
            << "the field covers the whole value";
        s.key ("Escape");

        s.click (modulation::rateUnit);
        s.park();
        const auto hoverFree = s.window().toScreen (slider.getCentre());
        s.hands().moveTo (hoverFree.x, hoverFree.y);
        const auto before = s.picture ("bpm");
        s.doubleClick (slider);
        const auto after = s.picture ("bpm double-clicked");
        EXPECT_GT (ScreenGrab::differenceBounds (before, after, s.inPicture (row)).getWidth(), juce::roundToInt (50.0f * s.window().getScale()))
            << "a field opened in bpm mode";
        s.key ("Escape");
    }

    //==================================================================================================================
    // Typed text understands the units the row shows and their usual multiples.

    void typedTextUnderstandsTheRowsUnits (Session& s)
    {
        struct Case { float rowY; const char* id; const char* text; double expected; };
        const Case cases[] = {
            { fx::size, "size", "0.5 s", 500.0 },     { fx::size, "size", "250ms", 250.0 },
            { fx::density, "density", "0.1 khz", 100.0 }, { fx::level, "level", "-3 db", -3.0 },
            { fx::spray, "spray", "25 %", 0.25 },      { fx::size, "size", "300", 300.0 },
        };

        for (const auto& c : cases)
        {
            typeInto (s, fx::slider (c.rowY), c.text);
            EXPECT_NEAR (s.parameter (c.id), c.expected, std::abs (c.expected) * 1.0e-3 + 1.0e-4) << "typed \"" << c.text << "\"";
        }
    }

    //==================================================================================================================
    // The random shape chosen on an LFO whose steps were never set moves at once, and one undo takes both back.

    void randomShapeOnAnUnsetLfoMovesAndUndoesInOneStep (Session& s)
    {
        s.showPage (Page::modulation);

        for (int i = 0; i < 5 && s.parameter ("lfo1Shape") != 4.0; ++i)
            s.click (modulation::shapeButton());

        ASSERT_EQ (s.parameter ("lfo1Shape"), 4.0) << "clicks step the shape to random";
        s.park();
        s.picture ("random chosen");

        const auto stepsAreAllZero = [&s]
        {
            for (int k = 0; k < 16; ++k)
                if ((double) s.stateProperty (randomSteps, "lfo1step" + juce::String (k)) != 0.0)
                    return false;

            return true;
        };

        EXPECT_FALSE (stepsAreAllZero()) << "the LFO has steps to glide through";

        s.key ("ctrl+z");
        EXPECT_EQ (s.parameter ("lfo1Shape"), 3.0);
        EXPECT_TRUE (stepsAreAllZero()) << "the same undo step takes the steps back";
    }

    //==================================================================================================================
    // Delete: into the freedesktop trash with its info entry, and never losing unsaved edits.

    void deleteLeavesATrashEntryADesktopCanRestore (Session& s)
    {
        s.showPage (Page::presets);
        saveAs (s, "Mine");
        const auto original = s.presetFile ("Mine");
        ASSERT_TRUE (original.exists());

        s.click (presets::remove());
        EXPECT_FALSE (original.exists());

        const auto trash = s.dataHome().getChildFile ("Trash");
        EXPECT_TRUE (trash.getChildFile ("files/Mine.vantaro").existsAsFile());
        const auto info = trash.getChildFile ("info/Mine.vantaro.trashinfo").loadFileAsString();
        EXPECT_TRUE (info.startsWith ("[Trash Info]")) << info;
        EXPECT_TRUE (info.contains ("Path=" + original.getFullPathName())) << info;
        EXPECT_TRUE (info.contains ("DeletionDate=")) << info;
    }

    void deletingAnEditedPresetKeepsTheEditsWithinReach (Session& s)
    {
        s.showPage (Page::presets);
        saveAs (s, "Mine");
        s.showPage (Page::fx);
        typeInto (s, fx::slider (fx::size), "777");
        s.showPage (Page::presets);
        s.click (presets::remove());
        s.park();
        s.picture ("deleted");

        // Kept as they are, or one undo away.
        if (std::abs (s.parameter ("size") - 777.0) > 0.5)
            s.key ("ctrl+z");

        EXPECT_NEAR (s.parameter ("size"), 777.0, 0.5);
    }

    //==================================================================================================================
    // Preset names: dots alone are refused with a message; every name is drawn with real glyphs.

    void aNameOfDotsIsRefusedWithAMessage (Session& s)
    {
        s.showPage (Page::presets);

        for (const auto* name : { "..", "..." })
        {
            saveAs (s, name);
            s.park();
            const auto image = s.picture (juce::String ("typed ") + name);
            EXPECT_GT (ScreenGrab::countForeground (image, s.inPicture (presets::status)), 0) << "a message for " << name;
        }

        for (const auto& file : s.presetFileNames())
            EXPECT_FALSE (file.startsWith (".")) << file;
    }

    // Two CJK names and two accented ones, each pair differing in one character.
    const juce::StringArray namesToDraw { juce::String (juce::CharPointer_UTF8 ("\xe9\x9f\xb3\xe8\x89\xb2")),
                                          juce::String (juce::CharPointer_UTF8 ("\xe8\xa8\x98\xe6\x86\xb6")),
                                          juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")),
                                          juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa8")) };

    void seedPresetsWithNamesToDraw (const juce::File& folder)
    {
        for (const auto& name : namesToDraw)
            folder.getChildFile (name + ".vantaro").replaceWithText ("<VANTARO_PRESET base=\"0\"><PARAMETERS/></VANTARO_PRESET>");
    }

    void everyNameIsDrawnWithItsOwnGlyphs (Session& s)
    {
        s.showPage (Page::presets);
        const auto image = s.picture ("list");
        const auto rows = namesToDraw.size() + 1;   // and Init

        for (int a = 0; a < rows; ++a)
        {
            const auto rowA = s.inPicture (presets::listRow (a).withHeight (25));

            for (int b = a + 1; b < rows; ++b)
            {
                // Two names that differ draw differently; missing glyphs all draw the same box.
                const auto rowB = s.inPicture (presets::listRow (b).withHeight (25));
                const auto differences = ScreenGrab::countDifferences (image.getClippedImage (rowA), image.getClippedImage (rowB),
                                                                       rowA.withZeroOrigin());
                EXPECT_GT (differences, 0) << "rows " << a << " and " << b << " draw the same picture";
            }
        }
    }

    //==================================================================================================================
    // "factory": the factory presets a user removed come back, and nothing of the user's is written over.

    const char* const ownPresetText = "<VANTARO_PRESET base=\"0\"><PARAMETERS/></VANTARO_PRESET>";

    // The user's own preset under the first factory preset's name.
    void seedOwnPresetUnderAFactoryName (const juce::File& folder)
    {
        folder.getChildFile (FactoryBank::getPresets().front().name + ".vantaro").replaceWithText (ownPresetText);
    }

    std::map<juce::String, juce::String> folderContent (Session& s)
    {
        std::map<juce::String, juce::String> content;

        for (const auto& name : s.presetFileNames())
            content[name] = s.presetFolder().getChildFile (name).loadFileAsString();

        return content;
    }

    void factoryBringsBackTheMissingPresetsAndKeepsTheUsersOwn (Session& s)
    {
        const auto& bank = FactoryBank::getPresets();
        s.showPage (Page::presets);
        s.park();
        const auto before = s.picture ("before");
        const auto presetBefore = s.stateProperty ({}, "currentPreset");

        s.click (presets::factory());
        s.park();
        const auto restored = s.picture ("restored");

        for (const auto& preset : bank)
            EXPECT_TRUE (s.presetFile (preset.name).existsAsFile()) << preset.name;

        EXPECT_EQ (s.presetFile (bank.front().name).loadFileAsString(), ownPresetText) << "the user's own file is kept";
        EXPECT_EQ (s.stateProperty ({}, "currentPreset"), presetBefore) << "restoring loads nothing";
        EXPECT_GT (changedPixels (s, before, restored, presets::status), 0) << "the page says what it did";
        EXPECT_GT (changedPixels (s, before, restored, presets::listRow (2)), 0) << "the list shows the presets";

        // Nothing missing now: a second click writes nothing and says so.
        const auto content = folderContent (s);
        s.click (presets::factory());
        s.park();
        const auto again = s.picture ("nothing missing");
        EXPECT_EQ (folderContent (s), content);
        EXPECT_GT (changedPixels (s, restored, again, presets::status), 0) << "the page says nothing was missing";
    }

    //==================================================================================================================
    // "folder" on a system without a file opener says so on the page.

    void folderWithoutAFileOpenerSaysSoOnThePage (Session& s)
    {
        const auto noPrograms = s.presetFolder().getSiblingFile ("no-programs");
        noPrograms.createDirectory();
        setTestEnvironmentVariable ("PATH", noPrograms.getFullPathName());

        s.showPage (Page::presets);
        s.click (presets::folder());
        HostedEditorWindow::pumpMessages (1000);   // the opener fails in its own process
        s.park();
        const auto image = s.picture ("folder clicked");
        EXPECT_GT (ScreenGrab::countForeground (image, s.inPicture (presets::status)), 0) << "the page says what failed";
    }

    //==================================================================================================================
    // A musician's walk through the four pages.

    void aMusiciansWalkThroughTheFourPages (Session& s)
    {
        // FX: a value typed and a click away; a drag across a whole track; undo and redo of both.
        s.doubleClick (fx::slider (fx::size));
        s.type ("500");
        s.click (fx::background);
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5) << "typed and clicked away";

        const auto blend = fx::slider (fx::blend);
        s.drag (Session::onTrack (blend, 0.38), blend.getCentre().withX (blend.getX() - 20));
        EXPECT_NEAR (s.parameter ("blend"), 0.0, 0.01) << "dragged to the left end";
        s.drag (Session::onTrack (blend, 0.0), blend.getCentre().withX (blend.getRight() + 20));
        EXPECT_NEAR (s.parameter ("blend"), 1.0, 0.01) << "dragged across the whole track";
        s.park();
        s.picture ("fx edited");

        s.key ("ctrl+z");
        s.key ("ctrl+z");
        EXPECT_NEAR (s.parameter ("blend"), 0.38, 0.01) << "two undos take both drags back";
        s.key ("ctrl+z");
        EXPECT_NEAR (s.parameter ("size"), 280.0, 0.5) << "the third the typed value";
        s.key ("ctrl+y");
        s.key ("ctrl+y");
        s.key ("ctrl+y");
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5) << "redo";
        EXPECT_NEAR (s.parameter ("blend"), 1.0, 0.01) << "redo";

        // A popup opened, a depth changed, a click outside.
        const auto beforePopup = s.picture();
        s.click (fx::square (fx::density));
        const auto popup = popupFor (fx::square (fx::density));
        s.click (popup.toggle (2));
        s.drag (Session::onTrack (popup.depth (2), 0.5), popup.depth (2).getCentre().withX (popup.depth (2).getRight() + 20));
        s.park();
        s.picture ("popup edited");
        EXPECT_TRUE ((bool) modSlot (s, "density_lfo2_enabled"));
        EXPECT_NEAR ((double) modSlot (s, "density_lfo2_depth"), 1.0, 0.01);
        s.click (fx::background);
        s.park();
        const auto afterPopup = s.picture ("popup closed");
        EXPECT_LT (changedPixels (s, beforePopup, afterPopup, popup.window), 20) << "the click outside closed the popup";

        // A preset saved, renamed, loaded and deleted.
        s.showPage (Page::presets);
        saveAs (s, "Walk");
        EXPECT_TRUE (s.presetFile ("Walk").exists());
        s.click (presets::rename());
        s.type ("Walked");
        s.key ("Return");
        EXPECT_TRUE (s.presetFile ("Walked").exists());
        EXPECT_FALSE (s.presetFile ("Walk").exists());
        s.click (presets::listRow (0));
        EXPECT_EQ (s.stateProperty ({}, "currentPreset").toString(), "Init");
        EXPECT_NEAR (s.parameter ("size"), 280.0, 0.5);
        s.click (presets::listRow (1));
        EXPECT_EQ (s.stateProperty ({}, "currentPreset").toString(), "Walked");
        EXPECT_NEAR (s.parameter ("size"), 500.0, 0.5);
        s.park();
        s.picture ("preset loaded");
        s.click (presets::remove());
        EXPECT_FALSE (s.presetFile ("Walked").exists());

        // The settings saved and the window resized.
        s.showPage (Page::settings);
        const auto bounds = s.window().getScreenBounds();
        typeInto (s, settings::windowSizeSlider, "150");
        s.click (settings::save());
        EXPECT_EQ ((double) s.settingsValue ("windowSizeGlobal"), 150.0);
        EXPECT_EQ (s.window().getScreenBounds().getWidth(), 540) << "saving rescales the editor";
        s.park();
        s.picture ("settings saved");

        s.window().resize (bounds.getWidth(), bounds.getHeight());
        EXPECT_NEAR ((double) s.stateProperty ({}, "uiScalePercent"), (double) bounds.getWidth() / 3.6, 0.5);
    }

    //==================================================================================================================

    const Scenario scenarios[] = {
        { "TypedValueIsAppliedByAClickOnThePageBackground", typedValueIsAppliedByAClickOnThePageBackground },
        { "TypedValueIsAppliedByAClickOnAnotherSlider", typedValueIsAppliedByAClickOnAnotherSlider },
        { "TypedValueIsAppliedByAClickOnAModulationSquare", typedValueIsAppliedByAClickOnAModulationSquare },
        { "TypedDepthIsAppliedByAClickOnAnotherDepthSlider", typedDepthIsAppliedByAClickOnAnotherDepthSlider },
        { "TypedLfoRateIsAppliedByAClickOnThePageBackground", typedLfoRateIsAppliedByAClickOnThePageBackground },
        { "TypedWindowSizeIsAppliedByAClickOnThePageBackground", typedWindowSizeIsAppliedByAClickOnThePageBackground },
        { "NumbersOfTheDepthAndTheWindowSizeOpenTheirFields", numbersOfTheDepthAndTheWindowSizeOpenTheirFields },
        { "PresetNameIsCancelledByAClickBelowTheList", presetNameIsCancelledByAClickBelowTheList },
        { "DraggedRowThumbFollowsThePointer", draggedRowThumbFollowsThePointer },
        { "DraggedPopupDepthFollowsThePointer", draggedPopupDepthFollowsThePointer },
        { "StfuOnLoadFlipsOnAClickAndResetsOnARightClick", stfuOnLoadFlipsOnAClickAndResetsOnARightClick },
        { "ArrowKeysUnderAnOpenPopupChangeNothing", arrowKeysUnderAnOpenPopupChangeNothing },
        { "RightClickOnDeleteKeepsThePreset", rightClickOnDeleteKeepsThePreset },
        { "RightClickOnRenameOrSaveAsOpensNoNameField", rightClickOnRenameOrSaveAsOpensNoNameField },
        { "RightClickOnResetWritesNoSettings", rightClickOnResetWritesNoSettings },
        { "RightClickInThePopupTogglesNothing", rightClickInThePopupTogglesNothing },
        { "RightClickOnTheLfoResetKeepsTheLfo", rightClickOnTheLfoResetKeepsTheLfo },
        { "ReturnAfterAClickOnAnLfoSliderStaysOnTheModulationPage", returnAfterAClickOnAnLfoSliderStaysOnTheModulationPage },
        { "ReturnAfterAClickOnTheRateUnitKeepsTheSync", returnAfterAClickOnTheRateUnitKeepsTheSync },
        { "RateFieldShowsTheWholeValueInBothModes", rateFieldShowsTheWholeValueInBothModes },
        { "TypedTextUnderstandsTheRowsUnits", typedTextUnderstandsTheRowsUnits },
        { "RandomShapeOnAnUnsetLfoMovesAndUndoesInOneStep", randomShapeOnAnUnsetLfoMovesAndUndoesInOneStep },
        { "DeleteLeavesATrashEntryADesktopCanRestore", deleteLeavesATrashEntryADesktopCanRestore },
        { "DeletingAnEditedPresetKeepsTheEditsWithinReach", deletingAnEditedPresetKeepsTheEditsWithinReach },
        { "ANameOfDotsIsRefusedWithAMessage", aNameOfDotsIsRefusedWithAMessage },
        { "EveryNameIsDrawnWithItsOwnGlyphs", everyNameIsDrawnWithItsOwnGlyphs, seedPresetsWithNamesToDraw },
        { "FactoryBringsBackTheMissingPresetsAndKeepsTheUsersOwn", factoryBringsBackTheMissingPresetsAndKeepsTheUsersOwn,
          seedOwnPresetUnderAFactoryName },
        { "FolderWithoutAFileOpenerSaysSoOnThePage", folderWithoutAFileOpenerSaysSoOnThePage },
        { "AMusiciansWalkThroughTheFourPages", aMusiciansWalkThroughTheFourPages },
    };

    std::string nameOf (const Scenario& scenario, float scale)
    {
        return std::string (scenario.name) + "_at" + std::to_string (juce::roundToInt (scale * 100.0f));
    }
}

class RealInput : public ::testing::TestWithParam<std::tuple<Scenario, float>> {};

TEST_P (RealInput, Scenario)
{
    const auto& [scenario, scale] = GetParam();
    RealInputSession session (scale, nameOf (scenario, scale), scenario.seed);
    ASSERT_TRUE (session.window().isOpen()) << session.window().getError();
    ASSERT_TRUE (session.hands().isAvailable()) << "the X server offers no XTEST";
    ASSERT_NEAR (session.window().getScale(), scale, 0.01f) << "the window opened at the scale";

    scenario.run (session);
    session.park();
    session.picture ("end");
}

INSTANTIATE_TEST_SUITE_P (Editor, RealInput, ::testing::Combine (::testing::ValuesIn (scenarios), ::testing::Values (1.0f, 2.0f)),
                          [] (const auto& p) { return nameOf (std::get<0> (p.param), std::get<1> (p.param)); });
