#pragma once

#include "params/ParameterDefaults.h"

// How far "fall" reaches at either end, in semitones: a grain plays 2^(fall x this / 12) times as fast.
inline constexpr double fallSemitoneSpan = 24.0;

// The twelve engine inputs of one block, in real units, as processBlock builds them after modulation.
// The initial values are the parameters' defaults, so a default snapshot renders the product's first sound.
struct EngineParams
{
    float size = ParameterDefaults::size;      // grain length, ms, 25..1000
    float density = ParameterDefaults::density;    // grains per second, 1..300
    float spray = ParameterDefaults::spray;       // position scatter, 0..1
    float regen = ParameterDefaults::regen;      // feedback amount, 0..1
    float blend = ParameterDefaults::blend;      // dry/wet, 0..1
    float level = ParameterDefaults::level;       // output level, dB, -24..+12
    float damp = ParameterDefaults::damp;      // feedback tone, -1 (dark) .. +1 (thin)
    float drive = ParameterDefaults::drive;       // shaper drive, 0..1
    float fall = ParameterDefaults::fall;        // grain pitch, -1..+1 (two octaves down .. two octaves up)
    float reverse = ParameterDefaults::reverse;    // probability of a reversed grain, 0..1
    int contentionMode = ParameterDefaults::contentionMode;   // clip mode: 0 "limit", 1 "saturate", 2 "fold"
    int feedbackMode = ParameterDefaults::feedbackMode;     // 0 "overwrite", 1 "blend"
};
