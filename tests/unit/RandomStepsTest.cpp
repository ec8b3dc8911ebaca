/*
 * Checks that the random step patterns in the state tree and the copy in the processor's LFO bank
 * stay in agreement. Patterns are written, reset or loaded through the tree, then read back both
 * with readRandomSteps() and from the bank. A missing node or an unusable value has to read as
 * zero.
 */
#include "modulation/RandomSteps.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    class RandomSteps : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;

        juce::ValueTree node() const { return processor.apvts.state.getChildWithName (StateIds::randomSteps); }

        // LFO numbers start at 1 but the bank counts from 0, so copyOf (2) reads the bank's LFO 1.
        RandomStepTable copyOf (int lfoNumber) const
        {
            RandomStepTable steps {};
            for (int k = 0; k < numRandomSteps; ++k)
                steps[(size_t) k] = processor.getLfoBank().getRandomStep (lfoNumber - 1, k);
            return steps;
        }
    };
}

TEST_F (RandomSteps, WithoutTheNodeEveryStepIsZero)
{
    EXPECT_FALSE (node().isValid());

    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ (copyOf (n), RandomStepTable {});
        EXPECT_EQ (readRandomSteps (processor.apvts, n), RandomStepTable {});
    }
}

TEST_F (RandomSteps, ANewPatternChangesOneLfoAndReachesTheProcessor)
{
    randomiseSteps (processor.apvts, 2, &processor.undoManager);

    ASSERT_TRUE (node().isValid());
    EXPECT_EQ (node().getNumProperties(), numRandomSteps) << "only LFO 2's steps were written";

    const auto pattern = readRandomSteps (processor.apvts, 2);
    EXPECT_EQ (copyOf (2), pattern);
    EXPECT_EQ (copyOf (1), RandomStepTable {});

    for (const auto value : pattern)
    {
        EXPECT_GE (value, -1.0f);
        EXPECT_LT (value, 1.0f);
    }

    EXPECT_NE (pattern[0], pattern[1]);
    EXPECT_TRUE (processor.undoManager.canUndo());
}

TEST_F (RandomSteps, ResetFlattensOneLfoAndKeepsTheOthers)
{
    for (int n = 1; n <= 4; ++n)
        randomiseSteps (processor.apvts, n, &processor.undoManager);

    const auto lfo4 = copyOf (4);
    resetRandomSteps (processor.apvts, 3, &processor.undoManager);

    // A reset writes zeros and does not remove the properties, so each step must still be present.
    for (int k = 0; k < numRandomSteps; ++k)
    {
        ASSERT_TRUE (node().hasProperty (randomStepId (3, k)));
        EXPECT_EQ ((double) node().getProperty (randomStepId (3, k)), 0.0);
    }

    EXPECT_EQ (copyOf (3), RandomStepTable {});
    EXPECT_EQ (copyOf (4), lfo4);
}

TEST_F (RandomSteps, ALoadedNodeIsReadWithTextValuesAndDamageIgnored)
{
    // Filled while detached and then added whole, so the processor has to read the values from a
    // node that arrives complete.
    juce::ValueTree loaded (StateIds::randomSteps);
    loaded.setProperty ("lfo1step5", "0.25", nullptr);
    loaded.setProperty ("lfo4step15", -0.75, nullptr);
    // Text is accepted as a number, as in lfo1step5, but a value that is not finite leaves its
    // step at zero.
    loaded.setProperty ("lfo2step0", "inf", nullptr);
    processor.apvts.state.appendChild (loaded, nullptr);

    EXPECT_FLOAT_EQ (processor.getLfoBank().getRandomStep (0, 5), 0.25f);
    EXPECT_FLOAT_EQ (processor.getLfoBank().getRandomStep (3, 15), -0.75f);
    EXPECT_EQ (processor.getLfoBank().getRandomStep (1, 0), 0.0f);
    EXPECT_EQ (readRandomSteps (processor.apvts, 1)[5], 0.25f);
}
