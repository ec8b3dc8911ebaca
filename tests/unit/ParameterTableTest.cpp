/*
 * Pins the parameter set a host sees: order, ids, names, groups, ranges, defaults and texts. Two
 * tables hold the expected rows, one for the effect and one that is repeated for each LFO, and one
 * helper compares a row with the parameter at a running host index. The remaining tests look up
 * single parameters by id to check skew, percent text, beat divisions and the clip mode's id, and
 * ask the processor which bus layouts it accepts. Each test starts from a new processor, so
 * current values are still the defaults.
 */
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "params/ParameterLayout.h"
#include "processor/VantaroAudioProcessor.h"
#include "tools/hostkit/BusLayoutCases.h"

#include <gtest/gtest.h>

namespace
{
    // One expected parameter. Range and default are in plain units, not in the 0..1 form a host
    // uses.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        const char* group;
        float start, end, defaultValue;
        const char* defaultText;
    };

    // Host order. Choice and bool rows use their index range; default texts are what a host shows.
    const ParameterRow effectRows[] = {
        { "size", "size", "grain", 25.0f, 1000.0f, 280.0f, "280.00" },
        { "density", "density", "grain", 1.0f, 300.0f, 60.0f, "60.00" },
        { "spray", "spray", "grain", 0.0f, 1.0f, 0.5f, "50 %" },
        { "regen", "regen", "memory", 0.0f, 1.0f, 0.58f, "58 %" },
        { "blend", "blend", "memory", 0.0f, 1.0f, 0.38f, "38 %" },
        { "reverse", "reverse", "memory", 0.0f, 1.0f, 0.06f, "6 %" },
        { "feedbackMode", "feedback mode", "memory", 0.0f, 1.0f, 0.0f, "overwrite" },
        { "damp", "damp", "color", -1.0f, 1.0f, -0.42f, "-42 %" },
        { "drive", "drive", "color", 0.0f, 1.0f, 0.1f, "10 %" },
        { "fall", "fall", "color", -1.0f, 1.0f, 0.0f, "0 %" },
        { "contentionMode", "clip mode", "color", 0.0f, 2.0f, 0.0f, "limit" },
        { "level", "level", "output", -24.0f, 12.0f, 0.0f, "0.0000000" },
        { "stfu", "stfu", "output", 0.0f, 1.0f, 0.0f, "Off" },
    };

    // The part of a row that is the same for each LFO. The suffixes are joined to the LFO number,
    // so "Rate" and " rate" for LFO 2 give the id "lfo2Rate" and the name "lfo 2 rate".
    struct LfoRow
    {
        const char* suffix;
        const char* nameSuffix;
        float start, end, defaultValue;
        const char* defaultText;
    };

    const LfoRow lfoRows[] = {
        { "Shape", " shape", 0.0f, 4.0f, 0.0f, "sine" },
        { "Rate", " rate", 0.01f, 20.0f, 1.0f, "1.000" },
        { "Sync", " sync", 0.0f, 1.0f, 0.0f, "Off" },
        { "Div", " division", 0.0f, 11.0f, 4.0f, "1/4" },
        { "Depth", " depth", 0.0f, 1.0f, 0.5f, "50 %" },
        { "Phase", " phase", 0.0f, 360.0f, 0.0f, "0.0000000" },
        { "Chaos", " chaos", 0.0f, 1.0f, 0.0f, "0 %" },
        { "Lag", " lag", -1.0f, 1.0f, 0.0f, "0 %" },
    };

    class ParameterSet : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;
        // Refers to the processor's own list, so it has to be declared after the processor.
        const juce::Array<juce::AudioProcessorParameter*>& parameters = processor.getParameters();

        // Looks only at the top level of groups and at their direct members. A parameter outside
        // them gives an empty name, which matches no row.
        static juce::String groupOf (const juce::AudioProcessor& p, const juce::AudioProcessorParameter* parameter)
        {
            for (const auto* group : p.getParameterTree().getSubgroups (false))
                for (const auto* member : group->getParameters (false))
                    if (member == parameter)
                        return group->getName();

            return {};
        }

        // Compares one row with the parameter at that host index. A failed ASSERT leaves only this
        // helper, so the caller goes on with the next row.
        void expectRow (int index, const juce::String& id, const juce::String& name, const juce::String& group,
                        float start, float end, float defaultValue, const juce::String& defaultText)
        {
            SCOPED_TRACE ("host index " + std::to_string (index) + " (" + id.toStdString() + ")");
            ASSERT_LT (index, parameters.size());

            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
            ASSERT_NE (parameter, nullptr);

            EXPECT_EQ (parameter->getParameterID(), id);
            EXPECT_EQ (parameter->getName (64), name);
            EXPECT_EQ (groupOf (processor, parameter), group);
            EXPECT_EQ (parameter->getVersionHint(), 1);
            EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, start);
            EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, end);
            // A float parameter is read directly, because a trip through 0..1 and back can change
            // the last bits and this comparison is exact. It relies on the parameter still being
            // at its default. The other kinds convert their normalised default back to an index.
            if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter))
                EXPECT_EQ (floatParameter->get(), defaultValue) << "the float nearest the decimal default";
            else
                EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), defaultValue);
            EXPECT_EQ (parameter->getCurrentValueAsText(), defaultText);
            EXPECT_TRUE (parameter->isAutomatable());
        }
    };
}

TEST_F (ParameterSet, ListsEveryParameterInHostOrderWithIdNameGroupRangeAndDefault)
{
    ASSERT_EQ (parameters.size(), numParameters);
    // 13 effect rows and 4 times 8 LFO rows make 45.
    ASSERT_EQ (numParameters, 45);

    // Runs on through both loops, so the order is checked across the tables: the LFOs start at 13,
    // and "lfo2Rate" is at 13 + 8 + 1 = 22.
    int index = 0;

    for (const auto& row : effectRows)
        expectRow (index++, row.id, row.name, row.group, row.start, row.end, row.defaultValue, row.defaultText);

    for (int n = 1; n <= 4; ++n)
        for (const auto& row : lfoRows)
            expectRow (index++, "lfo" + juce::String (n) + row.suffix, "lfo " + juce::String (n) + row.nameSuffix,
                       "lfo " + juce::String (n), row.start, row.end, row.defaultValue, row.defaultText);
}

TEST_F (ParameterSet, SkewsAndIntervalsShapeTheControlTravel)
{
    // An interval of 0 means the value is not snapped to steps. A skew of 1 is a straight line,
    // and a smaller one gives more travel to the low end.
    const struct { const char* id; float interval, skew; } rows[] = {
        { "size", 0.01f, 0.35f }, { "density", 0.01f, 0.35f }, { "spray", 0.0f, 0.35f },
        { "regen", 0.0f, 1.0f },  { "level", 0.0f, 1.0f },     { "lfo2Rate", 0.001f, 0.3f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto& range = processor.apvts.getParameter (row.id)->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        // The skew bends the range from its start and is not mirrored around the middle.
        EXPECT_FALSE (range.symmetricSkew);
    }

    // Half the travel of "size" lands far below the middle of its range: the low end gets the resolution.
    const auto& size = processor.apvts.getParameter ("size")->getNormalisableRange();
    // 0.5 to the power 1 / 0.35 is about 0.138, and 25 + 975 * 0.138 is about 160, while the
    // middle of the range is 512.5.
    EXPECT_NEAR (size.convertFrom0to1 (0.5f), 25.0f + 975.0f * std::pow (0.5f, 1.0f / 0.35f), 0.01f);
}

TEST_F (ParameterSet, PercentTextConvertsBothWays)
{
    auto* blend = processor.apvts.getParameter ("blend");
    auto* damp = processor.apvts.getParameter ("damp");
    auto* fall = processor.apvts.getParameter ("fall");

    // The first two are both halfway cases that round in opposite directions: 12.5 goes down to 12
    // and 1.5 goes up to 2.
    const struct { juce::RangedAudioParameter* parameter; float value; const char* text; } toText[] = {
        { blend, 0.125f, "12 %" },  // halfway rounds to even
        { blend, 0.015f, "2 %" },
        { blend, 0.38f, "38 %" },
        { damp, -0.42f, "-42 %" },
        { fall, -1.0f, "-100 %" },
    };

    // getText takes a normalised value, so the plain one is converted first. That matters for damp
    // and fall, whose ranges start at -1.
    for (const auto& row : toText)
        EXPECT_EQ (row.parameter->getText (row.parameter->convertTo0to1 (row.value), 64), row.text) << row.value;

    // The percent sign is optional, and text without a number reads as 0. "250" means 2.5, which
    // ends at the top of the range.
    const struct { juce::RangedAudioParameter* parameter; const char* text; float value; } fromText[] = {
        { blend, "38 %", 0.38f }, { blend, "38", 0.38f }, { blend, "abc", 0.0f },
        { blend, "250", 1.0f },   // clamped to the range by the framework
        { fall, "-100 %", -1.0f },
    };

    // getValueForText returns a normalised value, which is converted back to plain units to
    // compare.
    for (const auto& row : fromText)
        EXPECT_FLOAT_EQ (row.parameter->convertFrom0to1 (row.parameter->getValueForText (row.text)), row.value) << row.text;
}

TEST_F (ParameterSet, DivisionChoicesIndexTheBeatTable)
{
    auto* div = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (lfoDivId (3)));
    ASSERT_NE (div, nullptr);

    EXPECT_EQ (div->getCurrentChoiceName(), "1/4");
    // The choice's index is used directly in the beat table, so both lists must keep the same
    // order. "1/4" has to be one beat, and the last entry, "32", has 32 * 4 = 128.
    EXPECT_FLOAT_EQ (lfoDivisions[(size_t) div->getIndex()].beats, 1.0f);
    EXPECT_EQ (div->choices[11], "32");
    EXPECT_FLOAT_EQ (lfoDivisions[11].beats, 128.0f);
    // Equal lengths keep each index the parameter can take inside the beat table.
    EXPECT_EQ (div->choices.size(), (int) lfoDivisions.size());
}

TEST_F (ParameterSet, BusLayoutsAreMonoOrStereoWithAnEnabledInput)
{
    // Each case carries its own verdict, so refused layouts are checked as well as accepted ones.
    for (const auto& c : busLayoutCases())
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c)), c.accepted) << c.what;
}

TEST_F (ParameterSet, ClipModeIsSetOnlyByItsOwnId)
{
    // The id and the name shown differ on purpose of this check: the parameter is found by
    // "contentionMode" and shown as "clip mode". Renaming the id to match the name would fail
    // here.
    auto* clip = processor.apvts.getParameter ("contentionMode");
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->getName (64), "clip mode");
    EXPECT_EQ (processor.apvts.getParameter ("clipMode"), nullptr);
}
