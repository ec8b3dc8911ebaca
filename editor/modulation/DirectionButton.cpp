#include "editor/modulation/DirectionButton.h"

#include "editor/look/IconPainters.h"
#include "editor/look/Palette.h"

DirectionButton::DirectionButton() : LeftClickButton ("direction")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DirectionButton::clicked()
{
    direction = (direction + 1) % 3;
    repaint();

    if (onDirectionChange)
        onDirectionChange ((ModDirection) direction);
}

void DirectionButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (fg (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);

    const auto colour = fg (highlighted || down ? 1.0f : 0.5f);
    const auto a = juce::jmax (w - 1.0f - 4.0f, 0.0f);
    const auto b = juce::jmax (h - 1.0f - 4.0f, 0.0f);
    const juce::Rectangle<float> icon ((a - 0.67f * a) * 0.5f + 2.5f, (b - 0.67f * b) * 0.5f + 2.5f, 0.67f * a, 0.67f * b);

    switch (direction)
    {
        case (int) ModDirection::Up:      drawChevron (g, icon, colour, juce::MathConstants<float>::pi); break;
        case (int) ModDirection::Down:    drawChevron (g, icon, colour, 0.0f); break;
        case (int) ModDirection::Bipolar: drawDoubleArrow (g, icon, colour); break;
        default: break;
    }
}
