/*
 * Picks one colour from the button's state and draws with it, the icon when a painter is set,
 * otherwise the text.
 */
#include "editor/controls/FlatButton.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

FlatButton::FlatButton (const juce::String& buttonText) : LeftClickButton (buttonText), font (uiFont (11.0f))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FlatButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto colour = fg (isSelected || highlighted || down ? 1.0f : 0.5f);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (iconPainter)
    {
        // A 22 x 22 button leaves the icon 13 x 13; below 9 pixels the size stops at zero.
        iconPainter (g, { 4.5f, 4.5f, juce::jmax (0.0f, w - 9.0f), juce::jmax (0.0f, h - 9.0f) }, colour);
        return;
    }

    g.setColour (colour);
    g.setFont (useCustomFont ? font : uiFont (11.0f));
    g.drawText (getButtonText(), getLocalBounds(), justification, true);
}
