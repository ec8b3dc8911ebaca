// The value rows, switches and the typed-value field, driven as a user drives them.

#include "editor/controls/ChoiceButton.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

namespace
{
    class Controls : public EditorFixture
    {
    protected:
        void SetUp() override { openEditor(); }

        // Throws on an unknown label, which googletest reports as a failure of the calling test,
        // so callers can use the reference without a check.
        ChoiceButton& switchFor (const juce::String& label)
        {
            for (auto* row : editor->getFxPage().getSwitchRows())
                if (row->getLabel() == label)
                    return row->getChoiceButton();

            throw std::runtime_error ("no switch " + label.toStdString());
        }

        // Two presses and releases on the slider's track away from the thumb, the second one a double-click.
        void doubleClick (GestureSlider& s)
        {
            // A press here would move a slider that jumps to the mouse, so a value changed by the
            // double-click itself becomes visible to the test.
            const juce::Point<float> farFromThumb { 5.0f, (float) s.getHeight() * 0.5f };
            s.mouseDown (mouseEventOn (s, farFromThumb, juce::ModifierKeys::leftButtonModifier));
            s.mouseUp (mouseEventOn (s, farFromThumb, {}));
            // The second press already carries a click count of 2, and the double-click callback
            // arrives before the last release. This is the order in which JUCE delivers them.
            s.mouseDown (mouseEventOn (s, farFromThumb, juce::ModifierKeys::leftButtonModifier, 2));
            s.mouseDoubleClick (mouseEventOn (s, farFromThumb, juce::ModifierKeys::leftButtonModifier, 2));
            s.mouseUp (mouseEventOn (s, farFromThumb, {}, 2));
        }
    };
}

// Rows with a unit keep three significant digits: 280, 25.0, 4.50. Percent rows multiply by 100
// and show one decimal below 10, so 0.045 reads "4.5 %" and 0.5 reads "50 %". The sign does not
// affect the precision: -0.05 reads "-5.0 %".
TEST_F (Controls, ValueTextsUseTheRowsUnitsAndPrecision)
{
    struct Case { const char* row; double value; const char* text; };
    const Case cases[] = {
        { "size", 280.0, "280 ms" },   { "size", 25.0, "25.0 ms" },    { "density", 60.0, "60.0 hz" },
        { "density", 4.5, "4.50 hz" }, { "level", -3.5, "-3.50 db" },  { "level", -12.0, "-12.0 db" },
        { "spray", 0.5, "50 %" },      { "spray", 0.045, "4.5 %" },    { "damp", -0.42, "-42 %" },
        { "fall", 0.0, "0.0 %" },      { "fall", -0.05, "-5.0 %" },    { "drive", 1.0, "100 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slider (c.row).formatValue (c.value), juce::String (c.text)) << c.row << " at " << c.value;
}

TEST_F (Controls, AChoiceButtonStepsOnAClickWrapsAtTheEndAndResetsOnARightClick)
{
    auto& clip = switchFor ("clip");
    const auto left = mouseEventOn (clip, { 4.0f, 4.0f }, juce::ModifierKeys::leftButtonModifier);
    const auto right = mouseEventOn (clip, { 4.0f, 4.0f }, juce::ModifierKeys::rightButtonModifier);

    ASSERT_EQ (clip.getNumItems(), 3);
    EXPECT_EQ (clip.getText(), "limit");

    // The switch starts at "limit", so the list begins with the item after it, and the third click
    // has to wrap from the last item to the first.
    const char* steps[] = { "saturate", "fold", "limit" };

    for (const auto* expected : steps)
    {
        // The step happens on the press; no release is sent.
        clip.mouseDown (left);
        EXPECT_EQ (clip.getText(), juce::String (expected));
        // The parameter is checked beside the button's own text, so a button that only redraws
        // itself does not pass.
        EXPECT_EQ (processor->apvts.getParameter (ParamIds::contentionMode)->getCurrentValueAsText(), juce::String (expected));
    }

    // Two steps from "limit" lead to "fold". The right-click must start away from the default, or
    // a click that did nothing would pass too.
    clip.mouseDown (left);
    clip.mouseDown (left);       // at "fold"
    clip.mouseDown (right);
    EXPECT_EQ (clip.getText(), "limit") << "a right-click selects the default";

    auto& feedback = switchFor ("feedback");
    feedback.mouseDown (mouseEventOn (feedback, { 4.0f, 4.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (feedback.getText(), "blend");
}

TEST_F (Controls, AChoiceButtonForAParameterThatIsNotAChoiceIsInert)
{
    // Size is a continuous parameter with no list of choices, so the button finds no items. A
    // press on it must then neither step through an empty list nor write to the parameter, which
    // stays at its default of 280.
    ChoiceButton inert (processor->apvts, ParamIds::size);
    inert.mouseDown (mouseEventOn (inert, {}, juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (inert.getNumItems(), 0);
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 280.0f);
}

TEST_F (Controls, ARightClickResetsToTheDefaultInsideExactlyOneGesture)
{
    // Moves spray off its default of 0.5, so that the reset has something to change.
    setValue (ParamIds::spray, 0.2f);
    GestureCounter gestures;
    processor->addListener (&gestures);

    auto& spray = slider ("spray").getSlider();
    spray.mouseDown (mouseEventOn (spray, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    // The counter is a local object and the processor outlives it, so it must be unregistered
    // before the test returns.
    processor->removeListener (&gestures);

    const auto index = parameter (ParamIds::spray).getParameterIndex();
    EXPECT_FLOAT_EQ (valueOf (ParamIds::spray), 0.5f);
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
    // The map gains an entry for each index whose gesture begins, so a size of 1 means spray was
    // the only one.
    EXPECT_EQ (gestures.begins.size(), 1u) << "no other parameter is touched";
}

TEST_F (Controls, ADoubleClickOpensTheValueFieldOnTheValueAsItWasBefore)
{
    auto& size = slider ("size");
    processor->timerCallback();
    doubleClick (size.getSlider());

    ASSERT_TRUE (size.isEditingValue());
    // The field holds a bare number without the unit and with its own precision: "280.000" where
    // the row shows "280 ms". For a percent row it holds the scaled number, so spray at 0.5 opens
    // as "50.0".
    EXPECT_EQ (size.getValueEditor()->getText(), "280.000");
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 280.0f);
    EXPECT_FALSE (processor->undoManager.canUndo()) << "the presses of a double-click are not an edit";

    auto& spray = slider ("spray");
    doubleClick (spray.getSlider());
    ASSERT_TRUE (spray.isEditingValue());
    EXPECT_EQ (spray.getValueEditor()->getText(), "50.0");
}

// The cases share one editor and run in order, so each starts from what the last one left. Size
// goes to 1000 for 2000, then to 25 for -5, and the escaped 500 leaves that 25 in place. Spray is
// typed in percent, so 25 becomes 0.25. A lone "-" is no number, and level remains at 0.
TEST_F (Controls, TypedValuesCommitClampedOnReturnAndNotAtAllOnEscape)
{
    struct Case { const char* row; const char* typed; bool escape; const char* parameterId; float expected; };
    const Case cases[] = {
        { "size", "2000", false, ParamIds::size, 1000.0f },
        { "size", "-5", false, ParamIds::size, 25.0f },
        { "size", "500", true, ParamIds::size, 25.0f },
        { "spray", "25", false, ParamIds::spray, 0.25f },
        { "level", "-", false, ParamIds::level, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& row = slider (c.row);
        row.openValueEditor();
        ASSERT_TRUE (row.isEditingValue());
        auto* field = row.getValueEditor();
        // The text is set without a change notification and the field's callbacks are called
        // directly, so the test needs neither keyboard focus nor a real key press.
        field->setText (c.typed, false);

        if (c.escape)
            field->onEscapeKey();
        else
            field->onReturnKey();

        EXPECT_FALSE (row.isEditingValue()) << c.row << " " << c.typed;
        EXPECT_FLOAT_EQ (valueOf (c.parameterId), c.expected) << c.row << " " << c.typed;
    }
}

TEST_F (Controls, AFocusLossCommitsOnceEvenAfterAReturn)
{
    GestureCounter gestures;
    processor->addListener (&gestures);
    const auto index = parameter (ParamIds::size).getParameterIndex();

    auto& row = slider ("size");
    row.openValueEditor();
    auto* field = row.getValueEditor();
    field->setText ("500", false);
    // Losing focus alone commits the text, just as Return does.
    field->onFocusLost();
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 500.0f);

    // Return, then the focus loss its own removal causes: still one commit.
    row.openValueEditor();
    // The commit released the earlier field, so the pointer has to be fetched again after
    // reopening.
    field = row.getValueEditor();
    field->setText ("600", false);
    // All three calls go to the same field. The first commits and releases it, and the other two
    // must find nothing left to do. The pointer stays usable because no message loop runs here to
    // delete the field.
    field->onReturnKey();
    field->onFocusLost();
    field->onReturnKey();

    processor->removeListener (&gestures);
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 600.0f);
    // Two openings with one commit each make two gestures; a repeated commit of 600 would leave
    // the value right but raise this count.
    EXPECT_EQ (gestures.begins[index], 2);
    EXPECT_EQ (gestures.ends[index], 2);
}

TEST_F (Controls, AnOpenValueFieldCanBeReleasedByItsOwnerAtAnyTime)
{
    auto& row = slider ("size");
    row.openValueEditor();
    auto* field = row.getValueEditor();
    field->setText ("700", false);

    row.closeValueEditor();    // a page hide, a reset, a timer
    row.closeValueEditor();    // twice: nothing more happens
    EXPECT_FALSE (row.isEditingValue());

    field->onFocusLost();      // the field still exists until the message loop deletes it
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 280.0f) << "a released field commits nothing";

    row.openValueEditor();     // and the owner goes away with a field open
    // Passing means getting through this without a crash. The second closeEditor() in TearDown
    // then finds no editor and does nothing.
    closeEditor();
    SUCCEED();
}
