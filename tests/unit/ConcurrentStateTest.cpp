#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/ModTargets.h"
#include "modulation/RandomSteps.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/StateContent.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Hosts save and restore state from threads of their own, and the audio thread reads copies of the modulation
// data the message thread rewrites. These tests run the threads against each other for a bounded number of
// rounds (no sleeps): a data race shows as a crash here, or as a report under a thread sanitizer.

namespace
{
    // The audio thread's copies of the assignments and steps, as text comparable with the state's.
    juce::StringArray describeAudioThreadCopies (const VantaroAudioProcessor& processor)
    {
        juce::StringArray lines;

        for (size_t t = 0; t < modTargets().size(); ++t)
            for (int lfo = 0; lfo < numLfos; ++lfo)
            {
                const auto& slot = processor.getModRouter().slot ((int) t, lfo);
                lines.add (modTargets()[t].parameterId + " " + juce::String (lfo + 1) + ": "
                           + (slot.enabled.load() ? "on " : "off ") + juce::String (slot.depth.load())
                           + " " + juce::String (slot.direction.load()));
            }

        for (int lfo = 0; lfo < numLfos; ++lfo)
            for (int k = 0; k < numRandomSteps; ++k)
                lines.add ("step " + juce::String (lfo + 1) + "." + juce::String (k) + ": "
                           + juce::String (processor.getLfoBank().getRandomStep (lfo, k)));

        return lines;
    }

    // The same, read from the state tree.
    juce::StringArray describeStateModulation (VantaroAudioProcessor& processor)
    {
        juce::StringArray lines;

        for (const auto& target : modTargets())
            for (int n = 1; n <= numLfos; ++n)
            {
                const auto slot = readModSlot (processor.apvts, target, n);
                lines.add (target.parameterId + " " + juce::String (n) + ": " + (slot.enabled ? "on " : "off ")
                           + juce::String (slot.depth) + " " + juce::String (slot.direction));
            }

        for (int n = 1; n <= numLfos; ++n)
        {
            const auto steps = readRandomSteps (processor.apvts, n);
            for (int k = 0; k < numRandomSteps; ++k)
                lines.add ("step " + juce::String (n) + "." + juce::String (k) + ": " + juce::String (steps[(size_t) k]));
        }

        return lines;
    }

    class ConcurrentState : public ::testing::Test
    {
    protected:
        ScopedPresetFolder presetFolder;
        VantaroAudioProcessor processor;

        // Two distinct whole states as a host hands them over, and each exactly as this processor saves it after
        // restoring it.
        juce::MemoryBlock givenA, givenB, stateA, stateB;

        void SetUp() override
        {
            givenA = hostChunkWithEverythingSet();
            givenB = hostChunkOfDefaults();

            restore (processor, givenB);
            stateB = chunkOf (processor);
            restore (processor, givenA);
            stateA = chunkOf (processor);

            ASSERT_NE (stateA, stateB);
            ASSERT_NE (stateA, givenA);
        }
    };
}

TEST_F (ConcurrentState, ASaveDuringARestoreIsTheOldOrTheNewStateWhole)
{
    constexpr int restores = 300;
    constexpr int maxSaves = 100000;
    std::atomic<bool> restoring { true };
    int saves = 0, torn = 0;

    // The host saves for as long as the restores go on (at most maxSaves times), so the two always overlap.
    std::thread host ([&]
    {
        while (restoring.load() && saves < maxSaves)
        {
            const auto chunk = chunkOf (processor);
            ++saves;

            if (! (chunk == stateA || chunk == stateB))
                ++torn;
        }
    });

    for (int i = 0; i < restores; ++i)
        restore (processor, i % 2 == 0 ? givenB : givenA);

    restoring = false;
    host.join();

    EXPECT_GT (saves, 0);
    EXPECT_EQ (torn, 0) << "of " << saves << " saves";
}

TEST_F (ConcurrentState, AfterARestoreOrPresetLoadTheAudioThreadsCopiesEqualTheState)
{
    EXPECT_EQ (describeAudioThreadCopies (processor), describeStateModulation (processor)) << "restored";

    processor.presetManager.savePreset ("Everything");
    restore (processor, stateB);
    EXPECT_EQ (describeAudioThreadCopies (processor), describeStateModulation (processor)) << "restored to defaults";

    processor.presetManager.loadPreset (processor.presetManager.indexOf ("Everything"));
    EXPECT_EQ (describeAudioThreadCopies (processor), describeStateModulation (processor)) << "preset loaded";

    // And the preset's content really arrived: it is not the default content.
    restore (processor, stateB);
    const auto defaults = describeAudioThreadCopies (processor);
    processor.presetManager.loadPreset (processor.presetManager.indexOf ("Everything"));
    EXPECT_NE (describeAudioThreadCopies (processor), defaults);
}

TEST_F (ConcurrentState, TheAudioThreadReadsRoutingAndStepsWhileTheyAreRewritten)
{
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    for (int n = 1; n <= numLfos; ++n)
        processor.apvts.getParameter (lfoShapeId (n))->setValueNotifyingHost (1.0f); // random: reads the steps

    std::atomic<bool> writing { true };
    std::atomic<int> nonFiniteBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (5);

        while (writing.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        ++nonFiniteBlocks;
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        auto matrix = getOrCreateModMatrix (processor.apvts);
        const auto& ids = getModSlotIds (modTargets()[(size_t) (round % 12)], round % numLfos + 1);
        matrix.setProperty (ids.depth, (round % 10) * 0.1, nullptr);
        matrix.setProperty (ids.dir, round % 3, nullptr);
        matrix.setProperty (ids.enabled, round % 2 == 0, nullptr);
        randomiseSteps (processor.apvts, round % numLfos + 1, &processor.undoManager);
    }

    writing = false;
    audio.join();

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_EQ (describeAudioThreadCopies (processor), describeStateModulation (processor));
}

TEST_F (ConcurrentState, AHostRestoreDuringTheMessageThreadsTimersLeavesTheStateWhole)
{
    // While a host restores on its own thread, the message thread does what it does in a session: the
    // framework's value tree state writes moved parameter values into the tree from its timer (under its own
    // lock, not ours, calling the tree's listeners there), the undo timer closes undo steps, and the editor
    // edits the random steps, drags a parameter, and undoes and redoes, while the restores clear the undo history.
    constexpr int restores = 400;
    std::atomic<bool> restoring { true };

    std::thread host ([&]
    {
        for (int i = 0; i < restores; ++i)
            restore (processor, i % 2 == 0 ? givenB : givenA);

        restoring = false;
    });

    auto* moved = processor.apvts.getParameter ("density");
    int messagesDispatched = 0;

    for (int i = 0; restoring.load(); ++i)
    {
        // Every other move is the user's own (a drag in the editor): its gesture's end records an undo step.
        if (i % 2 == 0)
            moved->beginChangeGesture();

        moved->setValueNotifyingHost ((float) (i % 100) / 100.0f);

        if (i % 2 == 0)
            moved->endChangeGesture();

        {
            const juce::ScopedLock lock (processor.getStateLock());
            randomiseSteps (processor.apvts, i % numLfos + 1, &processor.undoManager);
        }

        if (i % 3 == 0)
            processor.undo();
        else if (i % 3 == 1)
            processor.redo();

        while (juce::dispatchNextMessageOnSystemQueue (true))
            ++messagesDispatched;

        std::this_thread::yield();
    }

    host.join();

    EXPECT_GT (messagesDispatched, 0);

    // Whole afterwards: a saved state restores to itself, and the audio thread's copies follow the tree.
    restore (processor, stateA);
    EXPECT_EQ (chunkOf (processor), stateA);
    EXPECT_EQ (describeAudioThreadCopies (processor), describeStateModulation (processor));
}

TEST_F (ConcurrentState, AnEditMadeBeforeARestoreOnAHostThreadCannotBeUndoneAfterIt)
{
    // The history is cleared on the message thread, after the restore: the first undo after it must not
    // reach back into the state the restore replaced.
    auto* density = processor.apvts.getParameter ("density");
    density->beginChangeGesture();
    density->setValueNotifyingHost (0.25f);
    density->endChangeGesture();
    ASSERT_TRUE (processor.undoManager.canUndo());

    std::thread host ([&] { restore (processor, givenB); });
    host.join();

    processor.undo();
    EXPECT_EQ (chunkOf (processor), stateB);
    EXPECT_FALSE (processor.undoManager.canUndo());
}
