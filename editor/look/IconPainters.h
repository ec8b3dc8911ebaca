#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Draws one icon into an area in a colour. Flat buttons hold one in place of a text.
using IconPainter = std::function<void (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour)>;

// The header's page icons: presets (four squares), modulation (one sine period), settings (three lines).
void drawGridIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
void drawWaveIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
void drawMenuIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

// A chevron pointing towards negative x, turned by angleRadians about the area's centre (-pi/2 points down).
void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float angleRadians);

// A horizontal line with an arrow head at each end.
void drawDoubleArrow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
