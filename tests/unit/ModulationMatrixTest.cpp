/*
 * Checks how LFO assignments travel from properties in the state tree to the value a modulated
 * parameter takes. The case table writes properties into a new processor, rebuilds a router by
 * hand and compares what it returns. The later tests leave the rebuilding to the processor's
 * listener and look at its router after a write, an undo or the arrival of a whole node. Others
 * cover the spelling of the property names, the defaults when nothing is stored, and that reading
 * adds nothing to the tree.
 */
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Assignments are written into the "MODMATRIX" node the way the editor writes them; the processor's
    // listener keeps its routing current.
    class ModMatrix : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;

        // Takes a target index from 0 and an LFO number from 1. All three writes go through the
        // undo manager, which is what lets a test take the assignment back with undo.
        void assign (int targetIndex, int lfoNumber, bool enabled, const juce::var& depth, const juce::var& dir)
        {
            auto matrix = getOrCreateModMatrix (processor.apvts);
            const auto& ids = getModSlotIds (modTargets()[(size_t) targetIndex], lfoNumber);
            matrix.setProperty (ids.depth, depth, &processor.undoManager);
            matrix.setProperty (ids.dir, dir, &processor.undoManager);
            matrix.setProperty (ids.enabled, enabled, &processor.undoManager);
        }
    };

    // Positions in modTargets(), which the router's slots share. Reordering the targets would make
    // these names point at other parameters.
    constexpr int size = 0, spray = 2, blend = 4, damp = 7;
    // The numbers stored in the "dir" property.
    constexpr int up = 0, down = 1, bipolar = 2;
}

TEST_F (ModMatrix, ApplyModulationCases)
{
    struct Assignment { int target; int lfo; double depth; int dir; };
    // One call of apply with the assignments made before it. values and depths hold LFO n at index
    // n - 1, and a target of -1 means the parameter is no modulation target.
    struct Case
    {
        const char* what;
        std::vector<Assignment> assignments;
        int target;
        float base;
        float values[4];
        float depths[4];
        float expected;
    };

    // Up and down first map the LFO from -1..1 to 0..1, then add or subtract; bipolar uses the
    // value as it is. Each amount is scaled by the assignment's depth and the LFO's own. "Down at
    // 0 takes half" gives 0.5 - 0.5 * 0.4 = 0.3, and "bipolar swings up" gives 0.5 + 0.5 * 1.0 *
    // 0.5 = 0.75. The clamp comes after the sum: two LFOs make 0.5 + 0.4 + 0.4 = 1.3, which ends
    // at 1.
    const Case cases[] = {
        { "not a target: passes through unclamped", {}, -1, 1.3f, { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, 1.3f },
        { "nothing assigned", {}, size, 0.4f, { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, 0.4f },
        { "nothing assigned, clamped", {}, size, 1.2f, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, 1.0f },
        { "up at -1 adds nothing", { { spray, 1, 0.5, up } }, spray, 0.3f, { -1, 0, 0, 0 }, { 1, 1, 1, 1 }, 0.3f },
        { "up at +1 adds the depth", { { spray, 1, 0.5, up } }, spray, 0.3f, { 1, 0, 0, 0 }, { 1, 1, 1, 1 }, 0.8f },
        { "down at +1, clamped at 0", { { blend, 2, 1.0, down } }, blend, 0.3f, { 0, 1, 0, 0 }, { 1, 1, 1, 1 }, 0.0f },
        { "down at 0 takes half", { { blend, 2, 0.4, down } }, blend, 0.5f, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, 0.3f },
        { "bipolar swings down", { { damp, 3, 1.0, bipolar } }, damp, 0.5f, { 0, 0, -1, 0 }, { 1, 1, 0.5f, 1 }, 0.0f },
        { "bipolar swings up", { { damp, 3, 1.0, bipolar } }, damp, 0.5f, { 0, 0, 0.5f, 0 }, { 1, 1, 0.5f, 1 }, 0.75f },
        { "two LFOs sum", { { size, 1, 0.8, up }, { size, 4, 0.8, up } }, size, 0.5f, { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, 1.0f },
        { "LFO depth scales", { { size, 4, 1.0, up } }, size, 0.1f, { 0, 0, 0, 1 }, { 1, 1, 1, 0.25f }, 0.35f },
        { "a stored dir of 7 acts bipolar", { { size, 1, 0.5, 7 } }, size, 0.5f, { -0.6f, 0, 0, 0 }, { 1, 1, 1, 1 }, 0.2f },
        { "a stored depth of 2 doubles the swing", { { size, 1, 2.0, up } }, size, 0.3f, { 0, 0, 0, 0 }, { 0.25f, 1, 1, 1 }, 0.55f },
        { "only its own target moves", { { size, 1, 1.0, up } }, spray, 0.3f, { 1, 0, 0, 0 }, { 1, 1, 1, 1 }, 0.3f },
    };

    for (const auto& c : cases)
    {
        // A processor for each case, so that no assignment carries over from the case before.
        VantaroAudioProcessor fresh;
        auto matrix = getOrCreateModMatrix (fresh.apvts);

        for (const auto& a : c.assignments)
        {
            const auto& ids = getModSlotIds (modTargets()[(size_t) a.target], a.lfo);
            matrix.setProperty (ids.depth, a.depth, nullptr);
            matrix.setProperty (ids.dir, a.dir, nullptr);
            matrix.setProperty (ids.enabled, true, nullptr);
        }

        ModRouter router;
        // Rebuilt after the writes, since this router belongs to the test and no listener updates
        // it.
        router.rebuild (fresh.apvts);
        EXPECT_NEAR (router.apply (c.target, c.base, c.values, c.depths), c.expected, 1.0e-6f)
            << c.what;
    }
}

TEST_F (ModMatrix, PropertyNamesAreSpelledAsStored)
{
    // Saved states hold these exact names, so a change of spelling would leave stored assignments
    // unread.
    EXPECT_EQ (getModSlotIds (modTargets()[1], 2).depth.toString(), "density_lfo2_depth");
    EXPECT_EQ (getModSlotIds (modTargets()[6], 1).dir.toString(), "feedbackMode_lfo1_dir");
    EXPECT_EQ (getModSlotIds (modTargets()[10], 4).enabled.toString(), "contentionMode_lfo4_enabled");
    // LFO 9 gets the ids of LFO 4, the last one.
    EXPECT_EQ (getModSlotIds (modTargets()[10], 9).enabled.toString(), "contentionMode_lfo4_enabled") << "LFO clamped";

    // Built by hand rather than taken from modTargets(), so the ids have to be made from the names
    // given.
    const ModTarget other { ParamIds::stfu, "stfu" };
    const auto& first = getModSlotIds (other, 3);
    EXPECT_EQ (first.dir.toString(), "stfu_lfo3_dir");
    // Compares addresses, not text: callers keep references to these ids, so a later call must
    // return the same object.
    EXPECT_EQ (&getModSlotIds (other, 3), &first) << "made once, then cached";
}

TEST_F (ModMatrix, AStateWithoutTheNodeReadsAsDefaults)
{
    // Checked before any reading, so that the same check at the end shows the reads left the tree
    // alone.
    EXPECT_FALSE (processor.apvts.state.getChildWithName (StateIds::modMatrix).isValid());

    for (const auto& target : modTargets())
    {
        EXPECT_FALSE (isTargetModulated (processor.apvts, target));

        for (int n = 1; n <= 4; ++n)
        {
            const auto slot = readModSlot (processor.apvts, target, n);
            EXPECT_FALSE (slot.enabled);
            EXPECT_EQ (slot.depth, 0.5f);
            EXPECT_EQ (slot.direction, 0);
        }
    }

    EXPECT_FALSE (isAnyModulationActive (processor.apvts));
    EXPECT_FALSE (processor.apvts.state.getChildWithName (StateIds::modMatrix).isValid()) << "reading creates nothing";
}

TEST_F (ModMatrix, GetOrCreateAppendsTheNodeOutsideTheUndoHistory)
{
    // With a transaction open, an append made through the undo manager would show up in canUndo
    // below.
    processor.undoManager.beginNewTransaction();
    const auto matrix = getOrCreateModMatrix (processor.apvts);

    EXPECT_EQ (processor.apvts.state.indexOf (matrix), processor.apvts.state.getNumChildren() - 1);
    // Tree equality means the same shared node, not equal content, so this fails if a second node
    // is made.
    EXPECT_EQ (getOrCreateModMatrix (processor.apvts), matrix);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ModMatrix, TreeWritesReachTheAudioThreadsRouting)
{
    // Both indices count from 0, so this is density with LFO 2. The reference is held across the
    // writes, so the slot has to be updated in place.
    const auto& densityLfo2 = processor.getModRouter().slot (1, 1);
    ASSERT_FALSE (densityLfo2.enabled.load());

    assign (1, 2, true, 0.3, down);

    EXPECT_TRUE (densityLfo2.enabled.load());
    EXPECT_FLOAT_EQ (densityLfo2.depth, 0.3f);
    EXPECT_EQ (densityLfo2.direction, down);
    EXPECT_TRUE (isTargetModulated (processor.apvts, modTargets()[1]));
    EXPECT_TRUE (isAnyModulationActive (processor.apvts));

    // One undo takes back the whole transaction, including the enabling write.
    processor.undoManager.undo();
    EXPECT_FALSE (densityLfo2.enabled.load()) << "undo is a tree write too";
}

TEST_F (ModMatrix, ALoadedNodeIsReadWhenItIsAdded)
{
    juce::ValueTree loaded (StateIds::modMatrix);
    loaded.setProperty ("level_lfo4_enabled", "1", nullptr); // as text, the way XML brings it back
    loaded.setProperty ("level_lfo4_depth", "0.25", nullptr);
    loaded.setProperty ("level_lfo4_dir", "2", nullptr);
    loaded.setProperty ("spray_lfo1_enabled", true, nullptr);
    loaded.setProperty ("spray_lfo1_depth", "nan", nullptr);

    // The properties were set before the node joined the state, so the listener hears of one added
    // child and of no property change.
    processor.apvts.state.appendChild (loaded, nullptr);

    // Target 11 is level, and index 3 is LFO 4.
    const auto& level = processor.getModRouter().slot (11, 3);
    EXPECT_TRUE (level.enabled.load());
    EXPECT_FLOAT_EQ (level.depth, 0.25f);
    EXPECT_EQ (level.direction, bipolar);
    EXPECT_FLOAT_EQ (processor.getModRouter().slot (2, 0).depth, 0.5f) << "a depth that is no number";
}
