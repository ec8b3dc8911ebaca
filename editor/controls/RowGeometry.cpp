/*
 * Cuts a row into columns from both ends, leaving the control what remains.
 */
#include "editor/controls/RowGeometry.h"

RowGeometry::Columns RowGeometry::columnsFor (int width, int height)
{
    juce::Rectangle<int> row (0, 0, juce::jmax (0, width), juce::jmax (0, height));
    Columns columns;

    columns.label = row.removeFromLeft (labelWidth);
    row.removeFromLeft (gap);
    columns.square = row.removeFromRight (squareWidth);
    columns.valueText = row.removeFromRight (valueWidth);
    // A width of 200 leaves 200 - 74 - 8 - 20 - 50 = 48.
    columns.control = row;
    return columns;
}
