/*
 * Draws a fixed-size square in the middle of the button, while the framework flips the toggle
 * state on a click.
 */
#include "editor/controls/SquareToggle.h"

#include "editor/look/Palette.h"

SquareToggle::SquareToggle() : LeftClickButton ({})
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SquareToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Subtracting 4, half the side, centres it: a 20 by 20 button gets 8 to 16.
    const juce::Rectangle<float> square ((float) getWidth() * 0.5f - 4.0f, (float) getHeight() * 0.5f - 4.0f, 8.0f, 8.0f);

    if (getToggleState())
    {
        g.setColour (fg (1.0f));
        g.fillRect (square);
        return;
    }

    g.setColour (fg (highlighted ? 0.7f : 0.5f));
    g.drawRect (square, 1.0f);
}
