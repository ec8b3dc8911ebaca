#pragma once

// Default values of the effect parameters, in their own units: the product's first sound. The parameter
// layout and the engine's default snapshot both take them from here.
namespace ParameterDefaults
{
    inline constexpr float size = 280.0f;      // ms
    inline constexpr float density = 60.0f;    // grains per second
    inline constexpr float spray = 0.5f;
    inline constexpr float regen = 0.58f;
    inline constexpr float blend = 0.38f;
    inline constexpr float reverse = 0.06f;
    inline constexpr int feedbackMode = 0;     // "overwrite"
    inline constexpr float damp = -0.42f;
    inline constexpr float drive = 0.1f;
    inline constexpr float fall = 0.0f;
    inline constexpr int contentionMode = 0;   // "limit"
    inline constexpr float level = 0.0f;       // dB
}
