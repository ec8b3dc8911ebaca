#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Drives the undo-grouping timer by hand: one call is one 125 ms tick, so no test sleeps. Edits are made
    // as the editor makes them: inside a change gesture on the message thread.
    class UndoGrouping : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;

        juce::RangedAudioParameter& parameter (const char* parameterId) { return *processor.apvts.getParameter (parameterId); }

        void edit (const char* parameterId, float value)
        {
            auto& p = parameter (parameterId);
            p.beginChangeGesture();
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            p.endChangeGesture();
        }

        // The host's automation: no gesture of ours, from the host's own thread.
        void automate (const char* parameterId, float value)
        {
            auto& p = parameter (parameterId);
            std::thread host ([&p, value] { p.setValueNotifyingHost (p.convertTo0to1 (value)); });
            host.join();
        }

        float stored (const char* parameterId)
        {
            auto& p = parameter (parameterId);
            return p.convertFrom0to1 (p.getValue());
        }

        // What the framework does on its timer and on every save: copy the parameter values into the tree.
        void mirrorValuesIntoTree() { juce::ignoreUnused (processor.apvts.copyState()); }

        void tick() { processor.timerCallback(); }

        int countUndoSteps()
        {
            int steps = 0;
            while (processor.undoManager.undo())
                ++steps;
            return steps;
        }
    };
}

TEST_F (UndoGrouping, EditsLessThanOneQuietTickApartFormOneStep)
{
    tick();              // construction is behind us
    edit (ParamIds::size, 300.0f);
    tick();              // 50 ms later the second edit arrives, before a quiet tick
    edit (ParamIds::density, 90.0f);
    tick();
    tick();              // a quiet tick closes the step

    EXPECT_EQ (countUndoSteps(), 1);
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 280.0f);
    EXPECT_FLOAT_EQ (stored (ParamIds::density), 60.0f);
}

TEST_F (UndoGrouping, APauseWithOneQuietTickStartsANewStep)
{
    tick();
    edit (ParamIds::size, 300.0f);
    tick();
    tick();              // quiet: closes the first step
    edit (ParamIds::size, 500.0f);
    tick();
    tick();

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 300.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 280.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 300.0f);
}

TEST_F (UndoGrouping, ScaleChangesNeitherMakeNorHoldAStep)
{
    tick();
    edit (ParamIds::size, 300.0f);
    tick();
    processor.apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr); // the editor resizing
    tick();              // still quiet as far as edits go: closes the step
    edit (ParamIds::size, 500.0f);
    tick();
    tick();

    EXPECT_EQ (countUndoSteps(), 2);
    EXPECT_DOUBLE_EQ ((double) processor.apvts.state.getProperty (StateIds::uiScalePercent), 150.0);
}

TEST_F (UndoGrouping, HostAutomationDuringAUsersDragIsNeitherUndoneNorAStepOfItsOwn)
{
    tick();
    auto& blend = parameter (ParamIds::blend);
    blend.beginChangeGesture();                         // the user grabs blend...

    for (int i = 1; i <= 5; ++i)
    {
        blend.setValueNotifyingHost (blend.convertTo0to1 (0.38f + 0.1f * (float) i));
        automate (ParamIds::size, 300.0f + 100.0f * (float) i);   // ...while the host automates size
        mirrorValuesIntoTree();
        tick();
    }

    blend.endChangeGesture();
    tick();
    tick();

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (stored (ParamIds::blend), 0.38f);
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 800.0f) << "the automated parameter is not the user's to undo";
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (UndoGrouping, AutomationBetweenTwoEditsDoesNotMergeThem)
{
    tick();
    edit (ParamIds::regen, 0.2f);
    automate (ParamIds::size, 400.0f);
    mirrorValuesIntoTree();
    tick();
    automate (ParamIds::size, 500.0f);
    mirrorValuesIntoTree();
    tick();              // nothing but automation since the last tick: the step closes
    edit (ParamIds::regen, 0.9f);
    tick();
    tick();

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (stored (ParamIds::regen), 0.2f);
    EXPECT_EQ (countUndoSteps(), 1);
    EXPECT_FLOAT_EQ (stored (ParamIds::size), 500.0f);
}

TEST_F (UndoGrouping, ModulationAndStepNodesCountAsEdits)
{
    tick();
    processor.apvts.state.getOrCreateChildWithName (StateIds::modMatrix, &processor.undoManager)
        .setProperty ("probe", 1, &processor.undoManager);
    tick();
    processor.apvts.state.getOrCreateChildWithName (StateIds::randomSteps, &processor.undoManager)
        .setProperty ("probe", 1, &processor.undoManager);
    tick();
    tick();

    EXPECT_EQ (countUndoSteps(), 1);
}

namespace
{
    struct GestureRecorder final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }

        juce::Array<int> begun, ended;
    };
}

TEST (ProcessorLifecycle, DestroyingTheProcessorEndsAGestureLeftOpen)
{
    GestureRecorder host; // stands where the VST3 wrapper listens
    auto processor = std::make_unique<VantaroAudioProcessor>();
    processor->addListener (&host);

    auto* density = processor->apvts.getParameter (ParamIds::density);
    auto* size = processor->apvts.getParameter (ParamIds::size);
    const int densityIndex = density->getParameterIndex();
    ASSERT_EQ (densityIndex, 1);
    density->beginChangeGesture();
    size->beginChangeGesture();
    size->endChangeGesture();
    ASSERT_TRUE (host.ended.contains (size->getParameterIndex()));

    processor.reset();

    ASSERT_EQ (host.ended.size(), 2) << "only the open gesture is ended again";
    EXPECT_EQ (host.ended.getLast(), densityIndex);
}

TEST (ProcessorLifecycle, LfoPhasesAreStaleBeforeTheFirstBlock)
{
    VantaroAudioProcessor processor;
    const auto* phases = processor.getLfoPhases();
    auto* source = dynamic_cast<LfoPhaseSource*> (static_cast<juce::AudioProcessor*> (&processor));

    ASSERT_NE (source, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (phases[i].timeMs.load(), -1.0e12);
        EXPECT_EQ (phases[i].phase.load(), 0.0f);
    }
}

TEST (ProcessorLifecycle, ConstructionStampsTheStateVersion)
{
    VantaroAudioProcessor processor;
    EXPECT_EQ ((int) processor.apvts.state.getProperty (StateIds::stateVersion), 1);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (ProcessorIdentity, AnswersOneProgramNamedDefault)
{
    // The VST3 wrapper publishes a one-entry program list even for one program; hosts and the SDK's validator
    // reject a program without a name.
    VantaroAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}
