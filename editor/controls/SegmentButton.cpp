#include "editor/controls/SegmentButton.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

SegmentButton::SegmentButton (const juce::String& buttonText) : LeftClickButton (buttonText)
{
    updateCursor();
}

void SegmentButton::updateCursor()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SegmentButton::enablementChanged()
{
    updateCursor();
    juce::Button::enablementChanged();
}

void SegmentButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (fg (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), 3.0f, 1.0f);

    g.setColour (fg (isEnabled() && (isSelected || highlighted || down) ? 1.0f : 0.5f));
    g.setFont (uiFont (11.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
