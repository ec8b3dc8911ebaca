#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reads what a user typed into a value field, in the unit the row shows ("ms", "s", "hz", "khz", "db", "%",
// "deg", "st"; the parameter's label, or "%" for percentages). A plain number is in that unit; a number followed
// by the unit or another of its family ("1.2 s" into a row in ms, "2 khz" into one in hz, "7 semitones" into one
// in st) is converted to it, in any case, with or without a space. Nothing is returned for text that names no
// value the row knows: text without a number (empty, a sign, a unit alone) or a number in a unit of another
// family ("5 hz" into a time).
std::optional<double> readTypedValue (const juce::String& typed, const juce::String& shownUnit);

// What a value field lets through: digits, sign, point, space, and the letters of the units above.
inline constexpr const char* typedValueCharacters = "-+0123456789. %mMsShHzZkKdDbBeEgGtTiIoOnN";
