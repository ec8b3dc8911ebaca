#pragma once

#include <array>

// Tempo divisions of the LFO Div parameters: the choice index of "lfoNDiv" indexes this table.
// A synchronised LFO runs at tempo / 60 / beats cycles per second.
struct LfoDivision
{
    const char* name;
    float beats; // length in quarter-note beats
};

inline constexpr std::array<LfoDivision, 12> lfoDivisions { {
    { "1/64", 0.0625f }, { "1/32", 0.125f }, { "1/16", 0.25f }, { "1/8", 0.5f },
    { "1/4", 1.0f },     { "1/2", 2.0f },    { "1", 4.0f },     { "2", 8.0f },
    { "4", 16.0f },      { "8", 32.0f },     { "16", 64.0f },   { "32", 128.0f },
} };

inline constexpr int defaultLfoDivisionIndex = 4; // "1/4"
