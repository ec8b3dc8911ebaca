// The modulation page and the editor's view of the LFOs: routing line, reset, rate row, waveform display, and
// the live phase and value the FX page's rows also draw from.

#include "editor/modulation/LfoLiveState.h"
#include "modulation/LfoShape.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"
#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/RepaintCounter.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/ProcessorTestAccess.h"

namespace
{
    // Puts the editor on the desktop with the modulation page in front, then lets tests call the
    // timer callbacks by hand, so that a tick happens exactly where a test wants it. Changes come
    // either through the page's own controls or, as from a host or another view, straight into the
    // parameters and the state.
    class ModulationEditor : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            openEditor();
            editor->addToDesktop (0);   // the page's timers only work on what is on screen
            editor->setVisible (true);
            editor->showPage (Page::modulation);
        }

        // The window goes before the base class cleans up. The check covers a test that ends
        // without an editor.
        void TearDown() override
        {
            if (editor != nullptr)
                editor->removeFromDesktop();

            EditorFixture::TearDown();
        }

        ModulationPage& page() { return editor->getModulationPage(); }

        // Writes the slot directly with no undo manager, so the page gets no call from a control
        // and no undo step is made.
        void assign (const char* parameterId, int lfo, bool enabled)
        {
            auto matrix = getOrCreateModMatrix (processor->apvts);
            matrix.setProperty (getModSlotIds (modTargets()[(size_t) modTargetIndexOf (parameterId)], lfo).enabled, enabled, nullptr);
        }

        // One block through the processor at 48 kHz, publishing the LFO phases as the audio thread does.
        void publishPhases()
        {
            // The values and depths are thrown away; the call is made for the phases it publishes.
            // 480 samples at 48 kHz are 10 ms.
            float values[numLfos], depths[numLfos];
            ProcessorTestAccess::advanceLfos (*processor, 480, 48000.0, 120.0, {}, values, depths);
        }
    };
}

TEST_F (ModulationEditor, TheRoutingLineListsTheSelectedLfosTargetsByTheirShortNames)
{
    EXPECT_EQ (page().getSelectedLfo(), 1);
    EXPECT_EQ (page().getRoutingText(), "--");

    assign (ParamIds::feedbackMode, 2, true);
    assign (ParamIds::size, 2, true);
    assign (ParamIds::blend, 3, true);
    page().getTab (2).onClick();
    // Feedback was assigned first but is listed second, so the order is the targets' own and not
    // that of assignment. Blend belongs to LFO 3 and stays out.
    EXPECT_EQ (page().getRoutingText(), "size, feedback");
    EXPECT_TRUE (page().getBlock (2).isVisible());
    EXPECT_FALSE (page().getBlock (1).isVisible());

    // An assignment made elsewhere shows within one 100 ms tick.
    assign (ParamIds::level, 2, true);
    page().timerCallback();
    EXPECT_EQ (page().getRoutingText(), "size, feedback, level");
}

TEST_F (ModulationEditor, ResetReturnsOnlyTheSelectedLfoToItsDefaultsWithAGestureEach)
{
    const juce::String lfo4[] = { lfoShapeId (4), lfoRateId (4), lfoSyncId (4), lfoDivId (4),
                                  lfoDepthId (4), lfoPhaseId (4), lfoChaosId (4), lfoLagId (4) };

    // setValueNotifyingHost() takes a normalised 0 to 1, so one number serves parameters of
    // different ranges. The setValue() helper takes real units, such as 7 Hz below.
    for (const auto& id : lfo4)
        parameter (id).setValueNotifyingHost (0.8f);

    setValue (lfoRateId (1), 7.0f);
    randomiseSteps (processor->apvts, 4, nullptr);
    // LFO 1 gets its own rate and steps as a control: a reset that reached too far would change
    // them.
    randomiseSteps (processor->apvts, 1, nullptr);
    const auto lfo1Steps = readRandomSteps (processor->apvts, 1);
    assign (ParamIds::size, 4, true);

    GestureCounter gestures;
    // Listening starts after the setup, so only the reset's gestures are counted.
    processor->addListener (&gestures);
    page().selectLfo (4);
    page().getResetButton().onClick();
    // The counter is a local, so it must be unregistered before it goes out of scope.
    processor->removeListener (&gestures);

    for (const auto& id : lfo4)
    {
        auto& p = parameter (id);
        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << id;
        EXPECT_EQ (gestures.begins[p.getParameterIndex()], 1) << id;
        EXPECT_EQ (gestures.ends[p.getParameterIndex()], 1) << id;
    }

    // With the eight parameters checked above, a size of 8 means that no other parameter began a
    // gesture.
    EXPECT_EQ (gestures.begins.size(), 8u);
    EXPECT_EQ (readRandomSteps (processor->apvts, 4), RandomStepTable {});
    EXPECT_EQ (readRandomSteps (processor->apvts, 1), lfo1Steps);
    EXPECT_FLOAT_EQ (valueOf (lfoRateId (1)), 7.0f);
    // Index 0 has to be the size target, the one assigned above.
    EXPECT_TRUE (readModSlot (processor->apvts, modTargets()[0], 4).enabled) << "assignments stay";
}

TEST_F (ModulationEditor, TheRateRowShowsHzOrTheDivisionAndFollowsTheHostsSync)
{
    auto& rate = page().getBlock (1).getRateRow();

    struct Case { float hz; const char* text; };
    // The number of decimals depends on the size of the value: 12.345 keeps one, 2.5 is filled up
    // to two.
    for (const auto& c : { Case { 12.345f, "12.3" }, Case { 2.5f, "2.50" }, Case { 0.01f, "0.01" }, Case { 20.0f, "20.0" } })
    {
        setValue (lfoRateId (1), c.hz);
        EXPECT_EQ (rate.formatRateText(), juce::String (c.text)) << c.hz;
    }

    EXPECT_EQ (rate.getUnitButton().getButtonText(), "hz");

    // The host switches Sync on: within a tick the row shows and moves the division.
    parameter (lfoSyncId (1)).setValueNotifyingHost (1.0f);
    // The tick binds the same slider to the division instead of the rate, so the gesture below
    // moves the division parameter.
    rate.timerCallback();
    EXPECT_EQ (rate.getUnitButton().getButtonText(), "bpm");
    EXPECT_EQ (rate.formatRateText(), "1/4");
    // In sync the slider's value is a position among the divisions; 6 is the one that reads "1".
    rate.getSlider().setValueAsGesture (6.0);
    EXPECT_EQ (parameter (lfoDivId (1)).getCurrentValueAsText(), "1");

    // A double-click types the division in sync, the rate in free mode.
    rate.getSlider().onDoubleClick();
    // Stops here if no editor opened, since the next line dereferences it.
    ASSERT_TRUE (rate.isEditingValue());
    EXPECT_EQ (rate.getValueEditor()->getText(), "1");
    // Escape closes the editor without a new value, which leaves the row free for the next one.
    rate.getValueEditor()->onEscapeKey();

    rate.getUnitButton().onClick();
    // The row's own button rebinds at once, with no tick in between.
    EXPECT_EQ (rate.getUnitButton().getButtonText(), "hz");
    EXPECT_FLOAT_EQ (valueOf (lfoSyncId (1)), 0.0f);
    rate.getSlider().onDoubleClick();
    ASSERT_TRUE (rate.isEditingValue());
    rate.getValueEditor()->setText ("3.5", false);
    rate.getValueEditor()->onReturnKey();
    EXPECT_FLOAT_EQ (valueOf (lfoRateId (1)), 3.5f);
}

TEST_F (ModulationEditor, TheRateRowDoesNotRebindWhileTheSliderIsHeld)
{
    auto& rate = page().getBlock (1).getRateRow();
    auto& slider = rate.getSlider();
    GestureCounter gestures;
    processor->addListener (&gestures);

    // The press begins a gesture on the rate. Rebinding before the release would send its end to
    // the division and leave the rate's gesture open.
    slider.mouseDown (mouseEventOn (slider, { 20.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    parameter (lfoSyncId (1)).setValueNotifyingHost (1.0f);   // the host flips Sync mid-drag
    rate.timerCallback();
    EXPECT_EQ (rate.getUnitButton().getButtonText(), "hz") << "rebinding waits for the release";

    // No tick follows, so the release itself has to carry out the postponed rebinding.
    slider.mouseUp (mouseEventOn (slider, { 20.0f, 5.0f }, {}));
    processor->removeListener (&gestures);
    EXPECT_EQ (rate.getUnitButton().getButtonText(), "bpm") << "and happens at the release";

    const auto rateIndex = parameter (lfoRateId (1)).getParameterIndex();
    EXPECT_EQ (gestures.begins[rateIndex], gestures.ends[rateIndex]) << "every gesture begun is ended, on the same parameter";
    // The division must not receive an end without a begin either.
    EXPECT_EQ (gestures.begins[parameter (lfoDivId (1)).getParameterIndex()], gestures.ends[parameter (lfoDivId (1)).getParameterIndex()]);
}

TEST_F (ModulationEditor, TheDisplayDrawsTheWaveAtItsDepthAndShowsNewOnlyForRandom)
{
    auto& display = page().getDisplay();
    const juce::Rectangle<int> bounds (0, 0, 324, 150);

    setValue (lfoDepthId (1), 0.0f);
    const auto flat = display.createCurve (bounds, 0.0).getBounds();
    EXPECT_FLOAT_EQ (flat.getHeight(), 0.0f) << "depth 0 lies on the centre line";
    // The centre of a height of 150 is 75.
    EXPECT_FLOAT_EQ (flat.getY(), 75.0f);

    setValue (lfoDepthId (1), 1.0f);
    setValue (lfoPhaseId (1), 90.0f);
    const auto sine = display.createCurve (bounds, 0.0);
    EXPECT_NEAR (sine.getPointAlongPath (0.0f).y, 12.0f, 0.5f) << "a sine with phase 90 starts at its peak";
    // The wave keeps 12 pixels free above and below: 150 - 24 = 126, so it runs from 12 to 138,
    // which is 63 to each side of the centre at 75.
    EXPECT_NEAR (sine.getBounds().getHeight(), 126.0f, 0.5f);

    EXPECT_EQ (display.createCurve ({ 0, 0, 12, 150 }, 0.0).getBounds().getX(), 10.0f) << "no room still draws";

    // The button's visibility is updated on the tick, so each change of shape needs one before the
    // check.
    display.timerCallback();
    EXPECT_FALSE (display.getNewButton().isVisible());
    setValue (lfoShapeId (1), (float) LfoShape::Random);
    display.timerCallback();
    EXPECT_TRUE (display.getNewButton().isVisible());

    const auto before = readRandomSteps (processor->apvts, 1);
    display.getNewButton().onClick();
    EXPECT_NE (readRandomSteps (processor->apvts, 1), before);
    EXPECT_TRUE (processor->undoManager.canUndo()) << "a new pattern can be undone";
}

TEST_F (ModulationEditor, ChoosingRandomForAnLfoWithoutStepsGivesItAPatternInTheSameUndoStep)
{
    const RandomStepTable flat {};
    auto& shapeOf2 = page().getBlock (2).getShapeRow().getChoiceButton();
    // Square is the choice just before random, so a single step from here selects random.
    setValue (lfoShapeId (2), (float) LfoShape::Square);

    // The user's click from square to random: a pattern at once, for that LFO only.
    shapeOf2.stepToNextChoice();
    ASSERT_EQ ((int) valueOf (lfoShapeId (2)), (int) LfoShape::Random);
    const auto pattern = readRandomSteps (processor->apvts, 2);
    EXPECT_NE (pattern, flat);
    // LFO 1 has to stay flat, as steps belong to one LFO each.
    EXPECT_EQ (readRandomSteps (processor->apvts, 1), flat);

    // The range is half open: -1 can occur, 1 cannot.
    for (auto step : pattern)
        EXPECT_TRUE (step >= -1.0f && step < 1.0f) << step;

    // One undo takes back the shape and the pattern together; redo brings both.
    processor->undo();
    // The undo stops at square, the value set before the click.
    EXPECT_EQ ((int) valueOf (lfoShapeId (2)), (int) LfoShape::Square);
    EXPECT_EQ (readRandomSteps (processor->apvts, 2), flat);
    processor->redo();
    EXPECT_EQ ((int) valueOf (lfoShapeId (2)), (int) LfoShape::Random);
    EXPECT_EQ (readRandomSteps (processor->apvts, 2), pattern);

    // A pattern of the user's own is kept when random is chosen again.
    shapeOf2.stepToNextChoice();
    // Five steps in all go once round the shapes and end on random again. The pattern is no longer
    // flat by then, so choosing random must not replace it.
    shapeOf2.stepToNextChoice();
    shapeOf2.stepToNextChoice();
    shapeOf2.stepToNextChoice();
    shapeOf2.stepToNextChoice();
    ASSERT_EQ ((int) valueOf (lfoShapeId (2)), (int) LfoShape::Random);
    EXPECT_EQ (readRandomSteps (processor->apvts, 2), pattern);
}

TEST_F (ModulationEditor, AutomationOrARestoredStateSelectingRandomKeepsTheStepsAsTheyAre)
{
    const RandomStepTable flat {};

    // The host's automation moves the shape (and with it the switch on the page) but writes no steps.
    setValue (lfoShapeId (3), (float) LfoShape::Random);
    EXPECT_EQ (page().getBlock (3).getShapeRow().getChoiceButton().getSelectedItemIndex(), (int) LfoShape::Random);
    EXPECT_EQ (readRandomSteps (processor->apvts, 3), flat);

    // A saved state with a flat random LFO sounds flat again after a restore.
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    // Moves the shape away from the saved one, so that the check after the restore cannot pass by
    // itself.
    setValue (lfoShapeId (3), (float) LfoShape::Sine);
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ ((int) valueOf (lfoShapeId (3)), (int) LfoShape::Random);
    EXPECT_EQ (readRandomSteps (processor->apvts, 3), flat);
    // Steps that are absent read as flat too, so the flat reading above does not prove that
    // nothing was stored. Only the missing child does.
    EXPECT_FALSE (processor->apvts.state.getChildWithName (StateIds::randomSteps).isValid()) << "nothing was written";
}

TEST_F (ModulationEditor, TheLivePhaseIsTheAudiosWhenFreshAndTheWallClocksOtherwise)
{
    // Nothing published yet: the phase runs on the wall clock at the LFO's rate.
    setValue (lfoRateId (1), 1.0f);
    const auto a = currentLfoPhase (processor->apvts, 1);
    juce::Thread::sleep (100);
    const auto b = currentLfoPhase (processor->apvts, 1);
    // Adding 1 before the remainder handles a phase that wrapped: from 0.95 to 0.05 gives 0.1. At
    // 1 Hz, 100 ms is a tenth of a cycle, and the tolerance allows for a late wake-up.
    const auto moved = std::fmod (b - a + 1.0f, 1.0f);
    EXPECT_NEAR (moved, 0.1f, 0.05f);

    // Once the audio publishes, the editor shows exactly the audio's phase.
    setValue (lfoPhaseId (1), 0.0f);
    publishPhases();
    // The published phases are counted from 0, so entry 0 is LFO 1.
    const auto published = processor->getLfoPhases()[0].phase.load();
    EXPECT_FLOAT_EQ (currentLfoPhase (processor->apvts, 1), published);

    const ModulationContext context { processor->apvts, nullptr, &processor->getStateLock(), {}, {} };

    for (int n = 1; n <= numLfos; ++n)
    {
        setValue (lfoChaosId (n), 1.0f);
        // A square already sits at the ends of the range, so full chaos on top of it is the case
        // that could leave -1 to 1.
        setValue (lfoShapeId (n), (float) LfoShape::Square);

        // The value changes with time, so it is read repeatedly.
        for (int i = 0; i < 50; ++i)
        {
            const auto v = currentLfoValue (context, n);
            EXPECT_TRUE (v >= -1.0f && v <= 1.0f) << v;
        }
    }
}

TEST_F (ModulationEditor, AnAssignedLfoMovesTheFxPagesDotWhileTheThumbKeepsTheValue)
{
    assign (ParamIds::size, 1, true);
    setValue (lfoDepthId (1), 1.0f);
    editor->showPage (Page::fx);

    auto& size = slider ("size");
    // Where the thumb stands without modulation, on the same 0 to 1 scale as the modulated
    // position.
    const auto own = (float) size.getSlider().valueToProportionOfLength (size.getSlider().getValue());
    bool differs = false;

    // The LFO passes through zero, where both positions agree, so one reading is not enough. Up to
    // 20 readings, 20 ms apart, cover about 400 ms.
    for (int i = 0; i < 20 && ! differs; ++i)
    {
        differs = std::abs (size.modulatedProportion() - own) > 0.01f;
        juce::Thread::sleep (20);
    }

    EXPECT_TRUE (differs) << "the live position follows the LFO";
    // The modulation is only drawn; the parameter keeps its own value.
    EXPECT_FLOAT_EQ (valueOf (ParamIds::size), 280.0f);
}

TEST_F (ModulationEditor, HiddenPagesSpendNothingOnTheirTimers)
{
    editor->showPage (Page::fx);
    // Attached after the page change, so repaints caused by the switch itself are not counted. The
    // editor stays on screen, which leaves the hidden page as the reason for the ticks to do
    // nothing.
    auto& counter = RepaintCounter::attachTo (page());
    page().getDisplay().timerCallback();
    page().timerCallback();
    page().getBlock (1).getRateRow().timerCallback();
    EXPECT_EQ (counter.repaints, 0);
}
