// What the editor draws for a modulated row and what the audio thread plays come from the same maths: for any
// assignments, LFO depths and LFO values, a row shows exactly the engine input the block reads.

#include "editor/rows/SwitchRow.h"
#include "editor/modulation/ModulatedValue.h"
#include "modulation/LfoBank.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "params/LfoParameterIds.h"
#include "params/ParameterLayout.h"
#include "params/StateIds.h"
#include "processor/EngineInputs.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

// Compares the table with the target list in both directions. The agreement test below walks this
// table, so a target with no entry here would simply go untested there.
TEST (EngineInputTable, HoldsEveryModulationTargetOnceWithItsParametersKindAndCount)
{
    VantaroAudioProcessor processor;
    std::map<juce::String, int> rows;

    for (const auto& input : engineInputTable)
    {
        // A missing key starts at 0, so an id listed twice ends at 2 and fails the count check
        // after the loop.
        ++rows[input.parameterId];
        auto* parameter = processor.apvts.getParameter (input.parameterId);
        ASSERT_NE (parameter, nullptr) << input.parameterId;

        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        EXPECT_EQ (choice != nullptr, input.kind == EngineInput::Kind::choice) << input.parameterId;
        // Exactly the member pointer that fits the kind may be set. The agreement test picks one
        // by kind and dereferences it without a null check.
        EXPECT_EQ (input.continuousField != nullptr, input.kind == EngineInput::Kind::continuous) << input.parameterId;
        EXPECT_EQ (input.choiceField != nullptr, input.kind == EngineInput::Kind::choice) << input.parameterId;

        if (choice != nullptr)
        {
            // The editor row is asked for its index with this count, so it has to equal the length
            // of the parameter's own choice list.
            EXPECT_EQ (input.numChoices, choice->choices.size()) << input.parameterId;
        }
    }

    for (const auto& [id, count] : rows)
    {
        EXPECT_EQ (count, 1) << id << " fills more than one field";
        EXPECT_GE (modTargetIndexOf (id), 0) << id << " is an engine input but no modulation target";
    }

    // The loop above finds inputs that are no target; this one finds targets that no input reads.
    for (const auto& target : modTargets())
        EXPECT_EQ (rows.count (target.parameterId), 1u) << target.parameterId << " is a target but no engine input";
}

namespace
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // LFO values and stored assignment depths beyond anything an LFO makes, as a damaged or hostile state brings.
    // A stored depth beyond float range reads as the default; one that is no number too.
    const float extremeLfoValues[] = { nan, inf, -inf, 1.0e30f, -1.0e30f, 3.0f, -1.0f, 1.0f, 0.0f };
    // 3.0e38 still fits a float, whose largest value is about 3.4e38, while 1.0e39 does not, so
    // the two lie on either side of the limit.
    const double extremeDepths[] = { 1.0e30, -3.0, 2.0, 1.0e39, 3.0e38, 0.0, std::nan ("") };
    // 0, 1 and 2 are the directions in use; 7 and -1 stand for stored numbers outside them.
    const int directions[] = { 0, 1, 2, 7, -1 };

    // Holds one processor that both sides read. Members are built in order and refer to earlier
    // ones: the context uses the processor, and the rows keep the context's address, so the order
    // must stay.
    class ModulationAgreement : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;
        // The fixed seed gives the same 400 rounds on each run, so a failing round can be
        // repeated.
        juce::Random random { 0x5eed };
        // LFO n is stored at index n - 1. The context's callback reads this array when it is
        // called, so new values reach the rows without building them again.
        float values[numLfos] {};

        const ModulationContext context { processor.apvts, nullptr, &processor.getStateLock(), {},
                                          [this] (int lfoNumber) { return values[lfoNumber - 1]; } };

        SwitchRow clipRow { processor.apvts, ParamIds::contentionMode, "clip", &context, clipModeChoices() };
        SwitchRow feedbackRow { processor.apvts, ParamIds::feedbackMode, "feedback", &context, feedbackModeChoices() };

        template <typename Pick, size_t size>
        Pick pick (const Pick (&table)[size]) { return table[(size_t) random.nextInt ((int) size)]; }

        // Every slot of every target, written as one new "MODMATRIX" node, the way a restored state arrives.
        void assignAtRandom()
        {
            juce::ValueTree matrix (StateIds::modMatrix);

            for (const auto& target : modTargets())
                for (int n = 1; n <= numLfos; ++n)
                {
                    const auto& ids = getModSlotIds (target, n);
                    const auto extreme = random.nextInt (6) == 0;
                    matrix.setProperty (ids.enabled, random.nextBool(), nullptr);
                    matrix.setProperty (ids.depth, extreme ? pick (extremeDepths) : random.nextDouble(), nullptr);
                    matrix.setProperty (ids.dir, pick (directions), nullptr);
                }

            auto& state = processor.apvts.state;
            // The old node goes first so that a lookup by name finds the new one. In the first
            // round there is none yet, and removing an invalid child does nothing.
            state.removeChild (state.getChildWithName (StateIds::modMatrix), nullptr);
            state.appendChild (matrix, nullptr);
        }

        void setParametersAtRandom()
        {
            // These are normalised values from 0 to 1, which each parameter maps to its own range.
            for (const auto& input : engineInputTable)
                processor.apvts.getParameter (input.parameterId)->setValueNotifyingHost (random.nextFloat());

            for (int n = 1; n <= numLfos; ++n)
            {
                auto* depth = processor.apvts.getParameter (lfoDepthId (n));
                depth->setValueNotifyingHost (random.nextFloat());

                // Stored after the parameter was set, since setting it writes the same raw value
                // and would replace the NaN.
                if (random.nextInt (8) == 0) // as if a value that is no number got past the parameter
                    processor.apvts.getRawParameterValue (lfoDepthId (n))->store (nan);
            }
        }

        void setLfoValuesAtRandom()
        {
            // One value in four is extreme. The others map 0..1 to -1..1, so a random 0.75 becomes
            // 0.5.
            for (auto& v : values)
                v = random.nextInt (4) == 0 ? pick (extremeLfoValues) : 2.0f * random.nextFloat() - 1.0f;
        }

        juce::String describeRound() const
        {
            juce::String text;

            for (int n = 1; n <= numLfos; ++n)
                text << "lfo " << n << " value " << values[n - 1] << " depth "
                     << processor.apvts.getRawParameterValue (lfoDepthId (n))->load() << "; ";

            return text;
        }
    };
}

TEST_F (ModulationAgreement, EveryRowShowsTheValueTheAudioThreadPlays)
{
    for (int round = 0; round < 400; ++round)
    {
        assignAtRandom();
        setParametersAtRandom();
        setLfoValuesAtRandom();

        // The audio thread's own LFO depths for this block; a block of no samples moves no LFO.
        LfoBank lfos { processor.apvts };
        float unused[numLfos], depths[numLfos];
        // Only the depths are kept. The LFO values it writes are dropped, because the test feeds
        // its own to both sides.
        lfos.advance (0, 48000.0, 120.0, {}, unused, depths);

        // The router is not rebuilt here: it has to be current already through the processor's
        // listener on the tree writes above.
        const auto played = processor.getEngineInputs().read (processor.getModRouter(), values, depths);

        for (const auto& input : engineInputTable)
        {
            auto& parameter = *processor.apvts.getParameter (input.parameterId);
            // The index is used unchecked; the table test above is what establishes that it is not
            // -1 for an engine input.
            const auto target = modTargets()[(size_t) modTargetIndexOf (input.parameterId)];
            const auto assignments = readModSlots (processor.apvts, target);
            juce::String where;
            where << "round " << round << ", " << input.parameterId << ": " << describeRound();

            for (int n = 1; n <= numLfos; ++n)
                where << (assignments[(size_t) n - 1].enabled ? "on " : "off ") << assignments[(size_t) n - 1].depth
                      << " dir " << assignments[(size_t) n - 1].direction << "; ";

            if (input.kind == EngineInput::Kind::continuous)
            {
                const auto& range = parameter.getNormalisableRange();
                const auto shown = modulatedProportionOf (context, input.parameterId, parameter.getValue());
                // The row works in proportions and the engine in plain units, so the proportion is
                // converted and snapped first. The comparison is exact, and a NaN on either side
                // fails it, since NaN equals nothing.
                EXPECT_EQ (range.snapToLegalValue (range.convertFrom0to1 (shown)), played.*input.continuousField) << where;
            }
            else
            {
                // Each choice input other than the clip mode lands on the feedback row, so a third
                // one would need a row of its own here.
                const auto& row = juce::String (input.parameterId) == ParamIds::contentionMode ? clipRow : feedbackRow;
                EXPECT_EQ (row.modulatedIndex (input.numChoices), played.*input.choiceField) << where;
            }
        }
    }
}
