// The typed fields under a hand on the mouse and keyboard: the editor in a real window, every press and key
// delivered to the window as the window system delivers it, so the framework's hit-testing and focus rules
// decide what happens, as they do for a user.

#include "editor/UiFont.h"
#include "editor/modulation/ModAssignPopupWindow.h"
#include "modulation/ModMatrix.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PeerInput.h"
#include "tests/support/JuceTestPrinters.h"

#include <functional>

namespace
{

    // Drives the text fields that open over sliders, in the modulation popup and on the presets
    // page, then checks the values they leave behind. The editor gets a desktop window of its own,
    // and a PeerInput made for it sends the mouse and key events. A typical test double-clicks a
    // slider, types, and ends with the return key or a press elsewhere. PeerInput::pump lets
    // pending messages be handled, so a result checked before the next pump was reached within the
    // input event itself.
    class TypedFields : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            openEditor();
            editor->setTopLeftPosition (40, 40);
            // Gives the editor a native window of its own, with no style flags. It must come
            // before the PeerInput, whose events go to that window.
            editor->addToDesktop (0);
            editor->setVisible (true);
            input = std::make_unique<PeerInput> (*editor);
            PeerInput::pump (50);
        }

        void TearDown() override
        {
            // The input refers to the editor, so it goes first; the editor then leaves the desktop
            // before the base fixture takes it down.
            input.reset();

            if (editor != nullptr)
                editor->removeFromDesktop();

            EditorFixture::TearDown();
        }

        juce::TextEditor* focusedField() const
        {
            // Null when nothing has the focus and also when the focused component is not a text
            // field.
            return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        }

        // A point of the page that is only the page: no control, no row.
        void clickPageBackground (Page page)
        {
            auto& p = editor->getPage (page);
            const juce::Point<int> corner (2, p.getHeight() - 2);
            // Guards the choice of point: if a control is ever laid out in this corner, the test
            // stops here instead of pressing that control.
            ASSERT_EQ (p.getComponentAt (corner), &p);
            input->click (p, corner);
        }

        ModAssignPopup& openPopupOf (const char* parameterId)
        {
            input->click (*editor->getFxPage().getAssignSquareFor (parameterId));
            auto* window = dynamic_cast<ModAssignPopupWindow*> (editor->getPopup());

            if (window == nullptr)
                throw std::runtime_error ("no popup opened");

            return window->getContent();
        }

        float depthOf (const char* parameterId, int lfo)
        {
            // Depth is stored as a fraction, so 75 typed in the popup reads back as 0.75.
            return readModSlot (processor->apvts, modTargets()[(size_t) modTargetIndexOf (parameterId)], lfo).depth;
        }

        LfoRateRow& rateRow() { return editor->getModulationPage().getBlock (1).getRateRow(); }
        HSlider& lfoDepthRow() { return *editor->getModulationPage().getBlock (1).getSliders()[0]; }

        std::unique_ptr<PeerInput> input;
    };
}

TEST_F (TypedFields, APressAnywhereOutsideAnOpenFieldFinishesItAtOnce)
{
    struct Case
    {
        // This and the next member only name the case in the failure trace.
        const char* field;
        const char* pressed;
        std::function<void()> openAndType;             // opens the field as a user does and types into it
        std::function<void()> pressOutside;
        std::function<void()> expectFinished;           // checked right after the press, with nothing else handled
    };

    // The steps are lambdas so that controls are looked up when a step runs: the popup and the
    // fields do not exist yet when the table is built.
    const Case cases[] = {
        { "size row", "another row's slider",
          [this] { input->doubleClick (slider ("size").getSlider()); input->type ("500"); },
          [this] { input->click (slider ("density").getSlider()); },
          [this] { EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 500.0f); } },
        { "size row", "the page background",
          [this] { input->doubleClick (slider ("size").getSlider()); input->type ("600"); },
          [this] { clickPageBackground (Page::fx); },
          [this] { EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 600.0f); } },
        { "size row", "its modulation square",
          [this] { input->doubleClick (slider ("size").getSlider()); input->type ("700"); },
          [this] { input->click (*slider ("size").getAssignSquare()); },
          [this] { EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 700.0f); } },
        { "lfo rate", "the depth row's slider",
          [this] { editor->showPage (Page::modulation); input->doubleClick (rateRow().getSlider()); input->type ("3"); },
          [this] { input->click (lfoDepthRow().getSlider()); },
          [this] { EXPECT_FLOAT_EQ (valueOf (lfoRateId (1)), 3.0f); } },
        { "popup depth", "another depth slider of the popup",
          [this] { input->doubleClick (openPopupOf (ParamIds::size).getRow (1).depth); input->type ("75"); },
          [this] { input->click (dynamic_cast<ModAssignPopupWindow&> (*editor->getPopup()).getContent().getRow (2).depth); },
          [this] { EXPECT_FLOAT_EQ (depthOf (ParamIds::size, 1), 0.75f); } },
        { "popup depth", "the page outside the popup",
          [this] { input->doubleClick (openPopupOf (ParamIds::size).getRow (1).depth); input->type ("25"); },
          [this] { clickPageBackground (Page::fx); },
          [this]
          {
              EXPECT_FLOAT_EQ (depthOf (ParamIds::size, 1), 0.25f);
              // The one press does two jobs: it applies the typed depth and also dismisses the
              // popup.
              EXPECT_FALSE (editor->hasPopup()) << "the press still closes the popup";
          } },
        { "window size", "the next setting's slider",
          [this]
          {
              editor->showPage (Page::settings);
              input->doubleClick (editor->getSettingsPage().getWindowSizeSlider());
              input->type ("150");
          },
          [this] { input->click (editor->getSettingsPage().getStfuOnLoadSlider()); },
          [this] { EXPECT_DOUBLE_EQ (editor->getSettingsPage().getWindowSizeSlider().getValue(), 150.0); } },
        { "preset name", "the page below the field",
          [this]
          {
              editor->showPage (Page::presets);
              input->click (editor->getPresetsPage().getSaveAsButton());
              input->type ("never saved");
          },
          [this] { clickPageBackground (Page::presets); },
          [this]
          {
              // Here a press outside discards the text, where the value fields apply theirs: the
              // field goes away and no preset of that name appears.
              EXPECT_FALSE (editor->getPresetsPage().isEditingName());
              EXPECT_FALSE (editor->getPresetsPage().getNameField().isVisible());
              EXPECT_FALSE (processor->presetManager.getPresetNames().contains ("never saved"));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.field) + ", pressed on " + c.pressed);
        // Earlier cases may leave another page showing, and the cases that do not choose a page
        // expect this one.
        editor->showPage (Page::fx);
        PeerInput::pump (20);

        c.openAndType();
        // Closing may delete the field. A SafePointer becomes null then, so the check after the
        // press can accept either a deleted field or a hidden one; a plain pointer would dangle.
        juce::Component::SafePointer<juce::TextEditor> field (focusedField());
        ASSERT_NE (field, nullptr) << "the field is open and has the keyboard";

        c.pressOutside();
        // Nothing is pumped between the press and this check, so a field that finished only on a
        // later focus message would fail here.
        c.expectFinished();
        EXPECT_TRUE (field == nullptr || ! field->isShowing()) << "the field closed with the press";

        PeerInput::pump (50);   // what the press left pending (a focus loss) changes nothing more
        c.expectFinished();
        // A press on another slider inside the popup leaves it open, and it would still be there
        // for the next case.
        editor->closePopup();
    }
}

TEST_F (TypedFields, APressInsideTheFieldKeepsItOpenAndTheValueIsAppliedOnce)
{
    auto& row = slider ("size");
    input->doubleClick (row.getSlider());
    ASSERT_TRUE (row.isEditingValue());

    GestureCounter gestures;    // from here on: the presses of the double-click are gestures of their own
    processor->addListener (&gestures);
    // The counter keeps its counts by parameter index, so gestures on the other controls pressed
    // below do not mix with those of size.
    const auto index = parameter (ParamIds::size).getParameterIndex();
    input->type ("500");
    input->click (*row.getValueEditor(), { 3, 3 });
    EXPECT_TRUE (row.isEditingValue()) << "a press on the field itself moves the caret, nothing more";

    input->key (juce::KeyPress (juce::KeyPress::returnKey));
    PeerInput::pump (50);
    EXPECT_FALSE (row.isEditingValue());

    // The value changes elsewhere; the text typed earlier must never come back.
    setValue (ParamIds::size, 300.0f);
    input->click (slider ("density").getSlider());
    input->click (editor->getFxPage().getStfuButton());
    PeerInput::pump (50);

    processor->removeListener (&gestures);
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 300.0f);
    // Return commits the 500 as one gesture. A second begin or end would mean that closing the
    // field, or a later press elsewhere, had applied the text again.
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);
}

TEST_F (TypedFields, TheLfoRateFieldShowsTheWholeValueInBothModes)
{
    struct Case { bool sync; float value; const char* shown; const char* typed; float expected; };
    // In hz mode the value is the rate itself, and all three decimals must show. In bpm mode it is
    // the position in a list of divisions: 3 shows as 1/8, and typing 1/16 sets 2.
    const Case cases[] = {
        { false, 12.345f, "12.345", "0.5", 0.5f },
        { true, 3.0f, "1/8", "1/16", 2.0f },
    };

    editor->showPage (Page::modulation);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sync ? "bpm" : "hz");
        auto& row = rateRow();
        setValue (lfoSyncId (1), c.sync ? 1.0f : 0.0f);
        // Called by hand so that the row takes up the new mode now, not when its timer next fires.
        row.timerCallback();
        setValue (c.sync ? lfoDivId (1) : lfoRateId (1), c.value);
        PeerInput::pump (20);

        input->doubleClick (row.getSlider());
        ASSERT_TRUE (row.isEditingValue()) << "a double-click opens the field";
        auto* field = row.getValueEditor();
        EXPECT_EQ (field->getText(), c.shown);

        // The width left for text: the field less its border and less the left indent counted
        // twice, once for each side. A field 60 wide with a border of 1 and an indent of 4 would
        // have 60 - 2 - 8 = 50.
        const auto room = field->getWidth() - field->getBorder().getLeftAndRight() - 2 * field->getLeftIndent();
        EXPECT_LE (field->getFont().getStringWidthFloat (field->getText()), (float) room) << "the whole text is in view";

        // Ctrl+A selects the whole text, so the typing replaces it and is not added to it.
        input->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
        input->type (c.typed);
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        PeerInput::pump (50);
        EXPECT_FALSE (row.isEditingValue());
        EXPECT_FLOAT_EQ (valueOf (c.sync ? lfoDivId (1) : lfoRateId (1)), c.expected);
    }
}

TEST_F (TypedFields, TypedTextIsReadInTheUnitsTheRowShows)
{
    struct Case { const char* row; const char* typed; const char* parameterId; float expected; };
    // A unit in the text is converted to the parameter's own: 0.5 s is 500 ms, 0.1 khz is 100 Hz,
    // and 25 % is the fraction 0.25. Letter case does not matter, and a bare number is taken in
    // the row's unit.
    const Case cases[] = {
        { "size", "0.5 s", ParamIds::size, 500.0f },
        { "size", "300MS", ParamIds::size, 300.0f },
        { "size", "250", ParamIds::size, 250.0f },
        { "size", "5 hz", ParamIds::size, 280.0f },      // not a time: the value stays
        { "density", "0.1khz", ParamIds::density, 100.0f },
        { "spray", "25 %", ParamIds::spray, 0.25f },
        { "level", "-6 dB", ParamIds::level, -6.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.row) + " " + c.typed);
        // Set afresh for every case: the "5 hz" row expects 280, which then proves the value was
        // left alone, since the case before it ends at 250.
        setValue (ParamIds::size, 280.0f);
        auto& row = slider (c.row);

        input->doubleClick (row.getSlider());
        ASSERT_TRUE (row.isEditingValue());
        input->type (c.typed);
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        PeerInput::pump (30);

        EXPECT_FALSE (row.isEditingValue());
        // A small tolerance, because a float parameter may not give back exactly the number typed.
        EXPECT_NEAR (valueOf (c.parameterId), c.expected, 1.0e-3f);
    }
}
