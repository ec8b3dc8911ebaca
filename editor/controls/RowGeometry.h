#pragma once

// Columns shared by the labelled rows (value sliders and switches), in logical pixels.
namespace RowGeometry
{
    inline constexpr int labelWidth = 74;
    inline constexpr int gap = 8;
    inline constexpr int valueWidth = 50;
    inline constexpr int squareWidth = 20;
    inline constexpr int sliderInset = 8;  // above and below the slider track
    inline constexpr int switchInset = 3;  // above and below a switch's box
}
