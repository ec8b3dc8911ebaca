/*
 * Checks how text typed into a control's row becomes a number. The first two tests call
 * readTypedValue with the row's unit; the third goes through the reader InlineValueEditor builds
 * for a row with a second unit. In both, text that cannot be read must give an empty optional, not
 * zero.
 */
#include "editor/controls/InlineValueEditor.h"
#include "editor/controls/TypedValue.h"

#include <gtest/gtest.h>

// Units match in any case and with or without a space: "1.2S" in an ms row is 1.2 * 1000 = 1200,
// "440 Hz" in a khz row is 440 / 1000 = 0.44.
TEST (TypedValue, TextIsReadInTheRowsUnitWithItsFamilysOtherUnitsConverted)
{
    struct Case { const char* typed; const char* rowUnit; double expected; };
    const Case cases[] = {
        { "250", "ms", 250.0 },           // a plain number is in the unit shown
        { "1.2 s", "ms", 1200.0 },
        { "1.2S", "ms", 1200.0 },
        { " 300 ms ", "ms", 300.0 },
        { "300 ms", "s", 0.3 },
        { "2 khz", "hz", 2000.0 },
        { "0.5KHz", "hz", 500.0 },
        { "440 Hz", "khz", 0.44 },
        { "-3 dB", "db", -3.0 },
        { "50%", "%", 50.0 },
        { "-42 %", "%", -42.0 },
        { "90deg", "deg", 90.0 },
        { "+5", "", 5.0 },
    };

    for (const auto& c : cases)
    {
        const auto value = readTypedValue (c.typed, c.rowUnit);
        ASSERT_TRUE (value.has_value()) << "'" << c.typed << "' in " << c.rowUnit;
        EXPECT_DOUBLE_EQ (*value, c.expected) << "'" << c.typed << "' in " << c.rowUnit;
    }
}

TEST (TypedValue, TextWithoutANumberOrInAUnitTheRowCannotShowNamesNoValue)
{
    struct Case { const char* typed; const char* rowUnit; };
    // The refusals cover text without digits, a unit of another family, a unit typed into a row
    // that has none, and an unknown spelling such as msec.
    const Case cases[] = {
        { "", "ms" }, { "-", "db" }, { "ms", "ms" }, { "hz", "hz" }, { " . ", "%" },
        { "5 hz", "ms" }, { "1 s", "hz" }, { "50 %", "db" }, { "3 ms", "" }, { "12 kg", "ms" }, { "1 msec", "ms" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (readTypedValue (c.typed, c.rowUnit).has_value()) << "'" << c.typed << "' in '" << c.rowUnit << "'";
}

TEST (TypedValue, ARowShownInPercentAlsoTakesSemitonesWhenTheyAreNamed)
{
    // fall: shown in percent of its reach, worth 24 semitones at either end.
    const auto read = InlineValueEditor::readsNumbersIn ("%", 100.0, "st", 24.0);

    struct Case { const char* typed; std::optional<double> expected; };
    const Case cases[] = {
        { "12 st", 0.5 }, { "-7 semitones", -7.0 / 24.0 }, { "1 semitone", 1.0 / 24.0 }, { "24ST", 1.0 },
        { "12", 0.12 }, { "50 %", 0.5 },           // a plain number stays in the unit the row shows
        { "st", std::nullopt }, { "12 ms", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto value = read (c.typed);
        ASSERT_EQ (value.has_value(), c.expected.has_value()) << "'" << c.typed << "'";

        if (value.has_value())
        {
            EXPECT_DOUBLE_EQ (*value, *c.expected) << "'" << c.typed << "'";
        }
    }
}
