/*
 * Paints small line icons into whatever rectangle the caller gives. Shapes scale with the area,
 * but stroke widths are fixed, so lines keep their weight at any size. The painters share no
 * state; each leaves its colour set on the graphics context, and each returns early on an empty
 * clip, before any geometry is built.
 */
#include "editor/look/IconPainters.h"

namespace
{
    juce::PathStrokeType roundedStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }
}

void drawGridIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (g.isClipEmpty())
        return;

    g.setColour (colour);
    // Two squares and a 3 pixel gap are centred together: a 20 by 20 area at the origin gives s =
    // 6.4, with squares starting at 2.1 and 11.5.
    const auto s = 0.32f * juce::jmin (area.getWidth(), area.getHeight());
    const auto left = area.getCentreX() - s - 1.5f;
    const auto top = area.getCentreY() - s - 1.5f;

    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            g.drawRect (juce::Rectangle<float> (left + (float) column * (s + 3.0f), top + (float) row * (s + 3.0f), s, s), 1.0f);
}

void drawWaveIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (g.isClipEmpty())
        return;

    constexpr int segments = 24;
    juce::Path wave;

    // The end is inclusive: 25 points make 24 segments, so the period finishes exactly at the
    // right edge. Since y grows downwards, subtracting the sine makes the wave rise first.
    for (int k = 0; k <= segments; ++k)
    {
        const auto t = (float) k / (float) segments;
        const juce::Point<float> point { area.getX() + t * area.getWidth(),
                                         area.getCentreY() - std::sin (juce::MathConstants<float>::twoPi * t) * 0.32f * area.getHeight() };

        if (k == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    g.setColour (colour);
    g.strokePath (wave, roundedStroke (1.3f));
}

void drawMenuIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (g.isClipEmpty())
        return;

    g.setColour (colour);

    for (int k = 0; k < 3; ++k)
    {
        // The bars sit at 0.2, 0.5 and 0.8 of the height.
        const auto y = area.getY() + (0.2f + 0.3f * (float) k) * area.getHeight();
        g.drawLine (area.getX() + 0.1f * area.getWidth(), y, area.getX() + 0.9f * area.getWidth(), y, 1.2f);
    }
}

void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float angleRadians)
{
    if (g.isClipEmpty())
        return;

    const auto d = 0.35f * juce::jmin (area.getWidth(), area.getHeight());
    juce::Path chevron;
    // Built around the origin with its tip at the left, so the rotation turns it in place;
    // translating first would swing it away from the area's centre.
    chevron.startNewSubPath (d / 2.0f, -d);
    chevron.lineTo (-d / 2.0f, 0.0f);
    chevron.lineTo (d / 2.0f, d);
    chevron.applyTransform (juce::AffineTransform::rotation (angleRadians).translated (area.getCentreX(), area.getCentreY()));

    g.setColour (colour);
    g.strokePath (chevron, roundedStroke (1.4f));
}

void drawDoubleArrow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (g.isClipEmpty())
        return;

    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    const auto length = 0.7f * area.getWidth();
    const auto x1 = cx - length / 2.0f;
    const auto x2 = cx + length / 2.0f;
    // The smaller dimension limits the heads: a 20 by 10 area gives length 14 and a = 2.8.
    const auto a = 0.28f * juce::jmin (length, area.getHeight());

    g.setColour (colour);
    g.drawLine (x1, cy, x2, cy, 1.2f);

    juce::Path left;
    left.startNewSubPath (x1 + a, cy - a);
    left.lineTo (x1, cy);
    left.lineTo (x1 + a, cy + a);

    juce::Path right;
    right.startNewSubPath (x2 - a, cy - a);
    right.lineTo (x2, cy);
    right.lineTo (x2 - a, cy + a);

    g.strokePath (left, roundedStroke (1.2f));
    g.strokePath (right, roundedStroke (1.2f));
}
