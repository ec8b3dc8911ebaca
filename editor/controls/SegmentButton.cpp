/*
 * Draws an outlined text button from two independent states, the framework's enablement and the
 * available flag, and a change to either refreshes the cursor.
 */
#include "editor/controls/SegmentButton.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

SegmentButton::SegmentButton (const juce::String& buttonText) : LeftClickButton (buttonText)
{
    updateCursor();
}

void SegmentButton::updateCursor()
{
    setMouseCursor (isEnabled() && available ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SegmentButton::setAvailable (bool shouldBeAvailable)
{
    if (available == shouldBeAvailable)
        return;

    available = shouldBeAvailable;
    updateCursor();
    repaint();
}

void SegmentButton::enablementChanged()
{
    updateCursor();
    juce::Button::enablementChanged();
}

void SegmentButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Faded well below the idle 0.5, so that an unavailable action reads as such next to its idle neighbours.
    constexpr float unavailableOpacity = 0.2f;

    g.setColour (fg (available ? 0.5f : unavailableOpacity));
    // The half-pixel offset centres the one-pixel outline on the pixel grid, which keeps it sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), 3.0f, 1.0f);

    // Unavailable outranks everything; otherwise full brightness needs an enabled button that is
    // also selected, hovered or pressed, so a disabled selected one stays at 0.5.
    g.setColour (fg (! available ? unavailableOpacity : isEnabled() && (isSelected || highlighted || down) ? 1.0f : 0.5f));
    g.setFont (uiFont (11.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
