#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The factory bank as it was designed: one readable description per preset. The bank generator turns each into a
// preset file through the plug-in's own code (FactoryPresetBuilder), so the shipped files are exactly what the
// plug-in saves; a test rebuilds them and compares.
namespace FactoryBankDesign
{
    // A parameter by ID, in its own units (ms, hz, db, degrees; -1..1 or 0..1 for the percent rows; the index of a
    // choice; 1 for a switch that is on).
    struct Value
    {
        const char* parameterId;
        float value;
    };

    struct Lfo
    {
        int number;                    // 1..4
        int shape;                     // index of the shape choices: sine, triangle, ramp, square, random
        float rateHz = 1.0f;           // free-running rate; ignored when a division is given
        const char* division = nullptr;// a tempo division ("1/16", "1", "2"...): the LFO follows the host's tempo
        float depth = 1.0f;
        float phaseDegrees = 0.0f;
        float chaos = 0.0f;
        float lag = 0.0f;
    };

    struct Assignment
    {
        const char* target;            // a modulation target's parameter ID
        int lfo;                       // 1..4
        float depth;
        int direction;                 // 0 up, 1 down, 2 both ways
    };

    struct Steps
    {
        int lfo;                       // 1..4
        std::array<float, 16> values;
    };

    struct Preset
    {
        const char* name;
        const char* description;       // one line: what it does
        std::vector<Value> values;     // everything not named stays at its default
        std::vector<Lfo> lfos;
        std::vector<Assignment> assignments;
        std::vector<Steps> steps;
    };

    const std::vector<Preset>& bank();

    // How a preset is built, in words: its values, LFOs and assignments (for the gallery's table).
    juce::String recipe (const Preset& preset);
}
