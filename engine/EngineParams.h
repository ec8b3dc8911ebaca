#pragma once

// The twelve engine inputs of one block, in real units, as processBlock builds them after modulation.
// The initial values are the parameters' defaults, so a default snapshot renders the product's first sound.
struct EngineParams
{
    float size = 280.0f;      // grain length, ms, 25..1000
    float density = 60.0f;    // grains per second, 1..300
    float spray = 0.5f;       // position scatter, 0..1
    float regen = 0.58f;      // feedback amount, 0..1
    float blend = 0.38f;      // dry/wet, 0..1
    float level = 0.0f;       // output level, dB, -24..+12
    float damp = -0.42f;      // feedback tone, -1 (dark) .. +1 (thin)
    float drive = 0.1f;       // shaper drive, 0..1
    float fall = 0.0f;        // grain pitch, -1..+1 (two octaves down .. two octaves up)
    float reverse = 0.06f;    // probability of a reversed grain, 0..1
    int contentionMode = 0;   // clip mode: 0 "limit", 1 "saturate", 2 "fold"
    int feedbackMode = 0;     // 0 "overwrite", 1 "blend"
};
