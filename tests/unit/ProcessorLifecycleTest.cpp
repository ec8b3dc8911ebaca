#include "processor/ParamIds.h"
#include "processor/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // Drives the undo-grouping timer by hand: one call is one 125 ms tick, so no test sleeps.
    class UndoGrouping : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;

        void edit (const char* parameterId, float value)
        {
            processor.apvts.state.getChildWithProperty ("id", parameterId)
                .setProperty ("value", value, &processor.undoManager);
        }

        float stored (const char* parameterId)
        {
            return (float) processor.apvts.state.getChildWithProperty ("id", parameterId).getProperty ("value");
        }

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
