/*
 * Parses the embedded SVG once, at construction, and draws the resulting drawable on every paint.
 */
#include "editor/controls/LogoButton.h"

#include "editor/look/Palette.h"

#include <VantaroResources.h>

LogoButton::LogoButton() : LeftClickButton ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    const auto svgText = juce::String::fromUTF8 (VantaroResources::logo_svg, VantaroResources::logo_svgSize);

    // Text that does not parse gives null; logo then stays null and paintButton draws nothing.
    if (auto svg = juce::parseXML (svgText))
        logo = juce::Drawable::createFromSVG (*svg);

    // Only exact black is swapped; other colours in the drawing stay as they are.
    if (logo != nullptr)
        logo->replaceColour (juce::Colours::black, foregroundColour);
}

void LogoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (logo == nullptr)
        return;

    const auto opacity = isActive || highlighted || down ? 1.0f : 0.5f;
    logo->drawWithin (g, getLocalBounds().toFloat(),
                      juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid | juce::RectanglePlacement::onlyReduceInSize,
                      opacity);
}
