#include "editor/controls/TypedValue.h"

namespace
{
    struct Unit
    {
        const char* name;
        int family;
        double size;   // in the family's smallest unit
    };

    constexpr Unit units[] = {
        { "ms", 0, 1.0 }, { "s", 0, 1000.0 },
        { "hz", 1, 1.0 }, { "khz", 1, 1000.0 },
        { "db", 2, 1.0 },
        { "%", 3, 1.0 },
        { "deg", 4, 1.0 },
        { "st", 5, 1.0 }, { "semitone", 5, 1.0 }, { "semitones", 5, 1.0 },
    };

    const Unit* findUnit (const juce::String& name)
    {
        for (const auto& unit : units)
            if (name.equalsIgnoreCase (unit.name))
                return &unit;

        return nullptr;
    }
}

std::optional<double> readTypedValue (const juce::String& typed, const juce::String& shownUnit)
{
    const auto text = typed.trim();
    const juce::String numberCharacters ("+-0123456789.");
    int numberLength = 0;

    while (numberLength < text.length() && numberCharacters.containsChar (text[numberLength]))
        ++numberLength;

    const auto number = text.substring (0, numberLength);

    // A unit alone ("ms", "hz") or an empty field names no value: committing 0 would throw the row to its
    // minimum, so such text is refused and the value kept.
    if (! number.containsAnyOf ("0123456789"))
        return std::nullopt;

    const auto value = number.getDoubleValue();
    const auto unitText = text.substring (numberLength).trim();

    if (unitText.isEmpty())
        return value;

    const auto* typedUnit = findUnit (unitText);
    const auto* rowUnit = findUnit (shownUnit.trim());

    if (typedUnit == nullptr || rowUnit == nullptr || typedUnit->family != rowUnit->family)
        return std::nullopt;

    return value * typedUnit->size / rowUnit->size;
}
