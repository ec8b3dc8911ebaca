// The window as a host opens it: its size from the project or the user's settings, whatever they hold, what a
// resize stores, and the undo keys.

#include "presets/GlobalSettings.h"
#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

#include <limits>

namespace
{
    // Checks how the window's size and the stored scale depend on each other, along with size
    // limits, undo keys, page switching and popups. A scale of 100 percent is 360 x 488; opening
    // the editor reads uiScalePercent from the processor's state, or the user's settings when it
    // is absent, and a resize writes it back. That state outlives a closed editor, so a test that
    // opens several sets or removes the property between openings.
    class EditorWindow : public EditorFixture
    {
    protected:
        // The fixture shuts down first, and the settings file is deleted once nothing of this test
        // is left to use it.
        void TearDown() override
        {
            EditorFixture::TearDown();
            getGlobalSettingsFile().deleteFile();
        }

        // The limits are 50 % and 300 % of 360 x 488: 180 to 1080 wide and 244 to 1464 high.
        void expectWithinLimits (const juce::String& what)
        {
            EXPECT_GE (editor->getWidth(), 180) << what;
            EXPECT_LE (editor->getWidth(), 1080) << what;
            EXPECT_GE (editor->getHeight(), 244) << what;
            EXPECT_LE (editor->getHeight(), 1464) << what;
        }
    };

    const auto notANumber = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
}

TEST_F (EditorWindow, OpensAtTheScaleTheProjectStored)
{
    processor->apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr);
    // A different default, so that taking the wrong source would show: 75 % gives a width of 270,
    // the project's 150 % gives 540.
    writeGlobalSettings (75.0, true);
    openEditor();

    EXPECT_EQ (editor->getBounds().getWidth(), 540);
    EXPECT_EQ (editor->getBounds().getHeight(), 732);
}

TEST_F (EditorWindow, WithoutAStoredScaleOpensAtTheUsersDefault)
{
    writeGlobalSettings (75.0, true);
    openEditor();

    // 360 x 488 times 0.75.
    EXPECT_EQ (editor->getWidth(), 270);
    EXPECT_EQ (editor->getHeight(), 366);
    // Opening also writes the default into the project, which has a scale of its own from then on.
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (StateIds::uiScalePercent), 75.0);
}

TEST_F (EditorWindow, AnyStoredScaleOpensWithinTheResizableRange)
{
    struct Case { juce::var stored; int expectedWidth; };
    // What is not a finite number, the text "nan" included, opens at 100 %, 360 wide. Finite
    // values are held to 50..300 %: -5 gives 180 and 1.0e9 gives 1080. The text "lots" reads as
    // the number 0 and so gives 180, while 125 is in range and gives 450.
    const Case cases[] = {
        { notANumber, 360 }, { infinity, 360 }, { -infinity, 360 }, { 0.0, 180 }, { -5.0, 180 }, { 1.0e9, 1080 },
        { "nan", 360 }, { "lots", 180 }, { 300.0, 1080 }, { 50.0, 180 }, { 125.0, 450 },
    };

    for (const auto& c : cases)
    {
        const auto label = c.stored.toString();

        // Stored in the project...
        processor->apvts.state.setProperty (StateIds::uiScalePercent, c.stored, nullptr);
        openEditor();
        expectWithinLimits ("project " + label);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << "project " << label;
        closeEditor();

        // ...or, in a project that never had an editor open, in the user's settings.
        processor->apvts.state.removeProperty (StateIds::uiScalePercent, nullptr);
        auto settings = openGlobalSettings();
        // Set directly under its key, so that text can be stored here as well as numbers.
        settings->setValue (SettingsKeys::windowSizeGlobal, c.stored);
        // Saved and released before the editor opens, so that the value is on disk when it is
        // read.
        settings->saveIfNeeded();
        settings.reset();
        openEditor();
        expectWithinLimits ("settings " + label);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << "settings " << label;
        closeEditor();
        // Opening from the settings has put a scale into the project, so it is taken out again.
        processor->apvts.state.removeProperty (StateIds::uiScalePercent, nullptr);
    }
}

TEST_F (EditorWindow, AResizeStoresItsScaleButASizeOfNothingStoresNothing)
{
    openEditor();
    // 720 / 360 and 976 / 488 are both 2, hence 200 %.
    editor->setSize (720, 976);
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (StateIds::uiScalePercent), 200.0);

    editor->setSize (0, 0);
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (StateIds::uiScalePercent), 200.0);
    // mat00 is the transform's horizontal scale factor. A factor of 0 would collapse the content.
    EXPECT_EQ (editor->getContentComponent().getTransform().mat00, 2.0f) << "the content keeps its last good scale";

    // Not empty, but far below the smallest scale, so it is ignored like the size of nothing.
    editor->setSize (1, 1);
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (StateIds::uiScalePercent), 200.0);
}

TEST_F (EditorWindow, TheUserCanDragTheSizeOnlyWithinLimitsAndProportionsAndAHostsSizeIsTakenAsItIs)
{
    openEditor();
    auto* constrainer = dynamic_cast<HostSizeConstrainer*> (editor->getConstrainer());
    ASSERT_NE (constrainer, nullptr);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    // Replaces the question whether a drag is going on, so both answers can be tried without a
    // mouse.
    constrainer->isUserDragging = [] { return true; };
    juce::Rectangle<int> dragged (0, 0, 5000, 5000);
    // The four flags are top, left, bottom and right: this is a drag of the lower right corner.
    constrainer->checkBounds (dragged, editor->getBounds(), screen, false, false, true, true);
    EXPECT_LE (dragged.getWidth(), 1080);
    // Widths and heights are whole pixels, so the ratio is met only approximately.
    EXPECT_NEAR ((double) dragged.getWidth() / dragged.getHeight(), 360.0 / 488.0, 0.01);

    // A host wider than our proportions (its toolbar's width) gets the editor at its size, not a taller one.
    constrainer->isUserDragging = [] { return false; };
    juce::Rectangle<int> hosts (0, 0, 392, 488);
    constrainer->checkBounds (hosts, editor->getBounds(), screen, false, false, true, true);
    // Keeping the proportions at a width of 392 would need a height of about 531; the bounds must
    // come back untouched.
    EXPECT_EQ (hosts, juce::Rectangle<int> (0, 0, 392, 488));
}

TEST_F (EditorWindow, UndoKeysReachTheUndoManagerAndNothingElseDoes)
{
    openEditor();
    processor->timerCallback();
    auto& size = parameter (ParamIds::size);
    // Brackets the edit the way a drag on a control does.
    size.beginChangeGesture();
    setValue (ParamIds::size, 500.0f);
    size.endChangeGesture();

    using Mods = juce::ModifierKeys;
    // False means the key was not used, so it stays available to others.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', {}, 'z')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', Mods (Mods::ctrlModifier | Mods::altModifier), 0)));
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 500.0f);

    // 280 is the value before the edit. The keys take it from 500 to 280, back to 500 with ctrl-y,
    // to 280 again, and to 500 with ctrl-shift-z, so both forms of redo are covered.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', Mods::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 280.0f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('y', Mods::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 500.0f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', Mods::ctrlModifier, 0)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', Mods (Mods::ctrlModifier | Mods::shiftModifier), 0)));
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 500.0f);
}

TEST_F (EditorWindow, PageButtonsShowTheirPageAndHideTheOthers)
{
    openEditor();
    const Page pages[] = { Page::fx, Page::modulation, Page::presets, Page::settings };

    for (auto from : pages)
    {
        auto& header = editor->getHeader (from);

        for (auto to : pages)
        {
            // Set anew for each pair, because the previous click has left another page showing.
            editor->showPage (from);
            // The logo is the way to the FX page. The cast gives both branches a common type.
            juce::Button& button = to == Page::fx ? static_cast<juce::Button&> (header.getLogo()) : header.getPageButton (to);
            // Called directly, so the page changes at once and no events need handling.
            button.onClick();

            for (auto page : pages)
                EXPECT_EQ (editor->getPage (page).isVisible(), page == to)
                    << "from " << (int) from << " to " << (int) to << ", page " << (int) page;
        }
    }
}

TEST_F (EditorWindow, StfuAsksTheAudioThreadToClearAndLeavesTheParameterAlone)
{
    openEditor();
    // Cleared first, so that a true afterwards comes from the click.
    processor->clearRequested = false;
    editor->getFxPage().getStfuButton().onClick();

    EXPECT_TRUE (processor->clearRequested.load());
    EXPECT_FLOAT_EQ (valueOf (ParamIds::stfu), 0.0f);
}

TEST_F (EditorWindow, ResizingClosesAnOpenPopup)
{
    openEditor();
    auto popup = std::make_unique<juce::Component>();
    // Added to its parent before the move, after which this pointer is empty and the editor owns
    // the popup.
    editor->getPopupParent().addAndMakeVisible (*popup);
    editor->showPopup (std::move (popup));
    ASSERT_TRUE (editor->hasPopup());

    editor->setSize (540, 732);
    EXPECT_FALSE (editor->hasPopup());
}
