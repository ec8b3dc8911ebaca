#include "editor/controls/CoffeeLink.h"

#include "editor/look/MakerLinks.h"
#include "editor/look/Palette.h"
#include "platform/Platform.h"

#include <VantaroResources.h>

CoffeeLink::CoffeeLink()
    : CoffeeLink (juce::String::fromUTF8 (VantaroResources::badge_svg, VantaroResources::badge_svgSize))
{
}

CoffeeLink::CoffeeLink (const juce::String& svgText) : LeftClickButton ("donate")
{
    setTitle ("donate");
    setTooltip (MakerLinks::donation);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    openAddress = [] (const juce::String& address) { platform::openInDefaultBrowser (address); };

    // The colour is swapped on the parsed drawing rather than in the SVG text, so every way of writing black
    // ("#000", "#000000", "black", rgb()) comes out in the foreground.
    if (auto svg = juce::parseXML (svgText))
        artwork = juce::Drawable::createFromSVG (*svg);

    if (artwork != nullptr)
        artwork->replaceColour (juce::Colours::black, foregroundColour);
}

void CoffeeLink::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (artwork == nullptr)
        return;

    artwork->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, highlighted || down ? 1.0f : 0.5f);
}

void CoffeeLink::clicked()
{
    if (openAddress)
        openAddress (MakerLinks::donation);
}
