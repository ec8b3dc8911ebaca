// The modulation squares and their popup: where it opens, what its rows write, how it follows the state, and
// that a click outside it only closes it, in this editor and no other.

#include "editor/modulation/ModAssignPopupWindow.h"
#include "editor/modulation/ModAssignSquare.h"
#include "modulation/ModMatrix.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

namespace
{
    // Holds an open editor for each test and leads from a parameter id to its square, its popup
    // and its stored slot. Rows are read back through slot(), so a check sees what reached the
    // processor's state and not just what the popup shows. Clicks go through clickAt(), which lets
    // whatever covers the page take them.
    class AssignPopup : public EditorFixture
    {
    protected:
        void SetUp() override { openEditor(); }

        // The id must belong to a control with a square on the FX page, because the cast result is
        // dereferenced unchecked.
        ModAssignSquare& squareOf (const char* parameterId)
        {
            return *dynamic_cast<ModAssignSquare*> (editor->getFxPage().getAssignSquareFor (parameterId));
        }

        // The popup is fetched from the editor after the square has opened it. Take a new
        // reference after each opening, since opening one popup replaces another.
        ModAssignPopupWindow& openPopupOf (const char* parameterId)
        {
            squareOf (parameterId).openPopup();
            return *dynamic_cast<ModAssignPopupWindow*> (editor->getPopup());
        }

        // Reads the slot of one target and one LFO, with LFOs counted from 1. The id must be a
        // modulation target, as its index goes straight into the table.
        ModAssignment slot (const char* parameterId, int lfo)
        {
            return readModSlot (processor->apvts, modTargets()[(size_t) modTargetIndexOf (parameterId)], lfo);
        }

        // A press where the user clicks, in the editor's content coordinates, delivered to whatever is there.
        void clickAt (juce::Point<int> contentPosition)
        {
            // The editor's own children (the area that closes the popup) lie over the content.
            auto& content = editor->getContentComponent();
            // getComponentAt() finds nothing in an invisible component.
            editor->setVisible (true);
            auto* target = editor->getComponentAt (editor->getLocalPoint (&content, contentPosition));
            // A failed ASSERT leaves only this helper, and the calling test goes on.
            ASSERT_NE (target, nullptr);
            const auto local = target->getLocalPoint (&content, contentPosition).toFloat();
            target->mouseDown (mouseEventOn (*target, local, juce::ModifierKeys::leftButtonModifier));
            target->mouseUp (mouseEventOn (*target, local, {}));
        }

        // The result is in content coordinates, the ones clickAt() expects.
        juce::Point<int> centreOf (juce::Component& c)
        {
            return editor->getContentComponent().getLocalArea (&c, c.getLocalBounds()).getCentre();
        }
    };
}

TEST_F (AssignPopup, OpensBelowASquareNearTheTopAndAboveOneNearTheBottom)
{
    auto& below = openPopupOf (ParamIds::size);
    // The right edge is 110 + 246 = 356, which is 4 pixels inside a width of 360.
    EXPECT_TRUE (below.arrowOnTop);
    EXPECT_EQ (below.getBounds(), juce::Rectangle<int> (110, 104, 246, 152));

    auto& above = openPopupOf (ParamIds::level);
    EXPECT_FALSE (above.arrowOnTop);
    EXPECT_EQ (above.getBottom(), 430 - 8);
    // A first popup still open beside the second would make this 6.
    EXPECT_EQ (editor->getContentComponent().getNumChildComponents(), 5) << "one popup at a time: 4 pages and it";

    // Near the left edge the window stays 4 pixels in; its arrow can no longer point at the square's centre.
    const ModulationContext context { processor->apvts, nullptr, nullptr, {}, {} };
    // A window built outside the editor can be placed against any made-up square and area.
    ModAssignPopupWindow window (std::make_unique<ModAssignPopup> (context, ParamIds::size, "size"));
    window.placeFor ({ 0, 100, 20, 26 }, { 0, 0, 360, 488 });
    EXPECT_EQ (window.getX(), 4);
    EXPECT_EQ (window.arrowX, 6);
}

TEST_F (AssignPopup, RowsWriteEnabledDepthAndDirectionAndCanBeUndone)
{
    auto& popup = openPopupOf (ParamIds::density).getContent();
    auto& row = popup.getRow (2);

    row.toggle.triggerClick();
    // triggerClick() only posts a message and no loop runs here, so this synchronous change is
    // what writes the slot before the next line reads it.
    row.toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (slot (ParamIds::density, 2).enabled);

    std::vector<int> written;
    // The direction goes round three values, so the third click is back at 0.
    for (int click = 0; click < 3; ++click)
    {
        row.direction.clicked();
        written.push_back (slot (ParamIds::density, 2).direction);
    }
    EXPECT_EQ (written, (std::vector<int> { 1, 2, 0 }));

    popup.openDepthEditor (2);
    ASSERT_NE (row.valueEditor.get(), nullptr);
    EXPECT_EQ (row.valueEditor.get()->getText(), "50");
    // Setting the text sends no change, so the slot is written by the return key. The editor shows
    // percent: 75 is stored as 0.75.
    row.valueEditor.get()->setText ("75", false);
    row.valueEditor.get()->onReturnKey();
    EXPECT_FLOAT_EQ (slot (ParamIds::density, 2).depth, 0.75f);

    row.depth.mouseDown (mouseEventOn (row.depth, { 3.0f, 3.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ (slot (ParamIds::density, 2).depth, 0.5f) << "a right-click resets the depth";

    // An undo made while the popup is open shows in it within one tick.
    processor->timerCallback();
    processor->timerCallback();
    // One undo() takes back one transaction. The toggle was the first thing written, so finding it
    // off again shows that the edits after it belong to the same step.
    processor->undoManager.undo();
    // A component counts as showing only once its top-level parent has a window, so this comes
    // before the popup's tick.
    editor->addToDesktop (0);
    editor->setVisible (true);
    popup.timerCallback();
    EXPECT_FALSE (row.toggle.getToggleState());
    EXPECT_FALSE (slot (ParamIds::density, 2).enabled);
    editor->removeFromDesktop();
}

TEST_F (AssignPopup, TheSquareFillsWhileAnyLfoModulatesItsTarget)
{
    auto& square = squareOf (ParamIds::fall);
    // A fixed size keeps the sampled pixel (16, 13) at the same place inside the square, halfway
    // down its 26 pixels.
    square.setSize (20, 26);
    const auto centreBrightness = [&square]
    {
        // Each call paints the square anew, so the brightness follows the present state.
        const auto image = square.createComponentSnapshot (square.getLocalBounds());
        return image.getPixelAt (16, 13).getBrightness();
    };

    const auto off = centreBrightness();
    openPopupOf (ParamIds::fall).getContent().getRow (3).toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_GT (centreBrightness(), off + 0.5f);
    // LFO 3 was assigned while the page is on LFO 1, so nothing is listed until the page selects
    // LFO 3.
    EXPECT_EQ (editor->getModulationPage().buildRoutingText(), "--") << "the page shows LFO 1";
    editor->getModulationPage().selectLfo (3);
    EXPECT_EQ (editor->getModulationPage().getRoutingText(), "fall");
}

TEST_F (AssignPopup, AClickOutsideOnlyClosesIt)
{
    auto& fx = editor->getFxPage();
    auto& spray = slider ("spray");
    // Reset first, so that a request found later can only come from a click made below.
    processor->clearRequested = false;

    // The position is a function so that it is worked out at the click, with the popup already
    // open.
    struct Case { const char* what; std::function<juce::Point<int>()> where; };
    const Case cases[] = {
        { "a slider", [&] { return centreOf (spray.getSlider()).withX (spray.getSlider().getX() + 24); } },   // left of the popup
        { "stfu", [&] { return centreOf (fx.getStfuButton()); } },
        { "another square", [&] { return centreOf (*fx.getAssignSquareFor (ParamIds::drive)); } },
        { "a page button", [&] { return centreOf (fx.getHeader().getPageButton (Page::settings)); } },
    };

    for (const auto& c : cases)
    {
        openPopupOf (ParamIds::size);
        // Taken after the popup opens, so only the click itself can make a difference.
        const auto before = valueOf (ParamIds::spray);

        clickAt (c.where());

        // For the other square this also shows that the click did not open a second popup. The
        // checks after it cover the slider, the stfu button and the page button, and run for every
        // case.
        EXPECT_FALSE (editor->hasPopup()) << c.what;
        EXPECT_FLOAT_EQ (valueOf (ParamIds::spray), before) << c.what;
        EXPECT_FALSE (processor->clearRequested.load()) << c.what;
        EXPECT_TRUE (fx.isVisible()) << c.what;
    }

    // A click inside the popup is the popup's.
    auto& window = openPopupOf (ParamIds::size);
    clickAt (centreOf (window.getContent().getRow (1).toggle));
    EXPECT_TRUE (editor->hasPopup());
    EXPECT_TRUE (slot (ParamIds::size, 1).enabled);
}

TEST_F (AssignPopup, TwoInstancesPopupsAndKeysStayTheirOwn)
{
    VantaroAudioProcessor otherProcessor;
    VantaroAudioProcessorEditor other (otherProcessor);

    openPopupOf (ParamIds::size);
    dynamic_cast<ModAssignSquare*> (other.getFxPage().getAssignSquareFor (ParamIds::blend))->openPopup();
    // Both must be open at once, which popup state shared between editors would prevent.
    ASSERT_TRUE (editor->hasPopup() && other.hasPopup());

    // Undo typed into the other window undoes there only.
    auto& otherRegen = *otherProcessor.apvts.getParameter (ParamIds::regen);
    otherProcessor.timerCallback();
    otherRegen.beginChangeGesture();
    otherRegen.setValueNotifyingHost (0.9f);
    otherRegen.endChangeGesture();
    // Changed last, in the first instance, so an undo that reached the wrong processor would show
    // in this value.
    setValue (ParamIds::regen, 0.2f);

    EXPECT_TRUE (other.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NEAR (otherRegen.getValue(), otherRegen.getDefaultValue(), 1e-6);
    EXPECT_FLOAT_EQ (valueOf (ParamIds::regen), 0.2f);

    // Closing one popup leaves the other open.
    EXPECT_TRUE (other.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (other.hasPopup());
    EXPECT_TRUE (editor->hasPopup());

    // Must run while both objects exist: the editor, declared last, is destroyed first at the end
    // of the scope.
    otherProcessor.editorBeingDeleted (&other);
}
