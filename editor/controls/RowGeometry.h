#pragma once

#include <juce_graphics/juce_graphics.h>

// The columns shared by the labelled rows (value sliders and switches), in logical pixels: the label at the
// left, then after a gap the control, the value text and the modulation square.
namespace RowGeometry
{
    inline constexpr int labelWidth = 74;
    inline constexpr int gap = 8;
    inline constexpr int valueWidth = 50;
    inline constexpr int squareWidth = 20;
    inline constexpr int sliderInset = 8;  // above and below the slider track
    inline constexpr int switchInset = 3;  // above and below a switch's box

    struct Columns
    {
        juce::Rectangle<int> label, control, valueText, square;

        // Where a typed-value field goes: over the control and the value text.
        juce::Rectangle<int> valueArea() const { return control.getUnion (valueText); }
    };

    // The columns of a row of the given size; each takes what it can of what the columns before it left.
    Columns columnsFor (int width, int height);
}
