#pragma once

#include "editor/controls/LeftClickButton.h"

#include <functional>
#include <memory>

// The donation badge on the settings page: our own SVG, recoloured to the foreground at load, at half opacity
// until the pointer is over it. A click opens the maker's donation page in the browser.
class CoffeeLink final : public LeftClickButton
{
public:
    // The embedded badge.
    CoffeeLink();

    // A badge drawn from the given SVG document, whose opaque black becomes the foreground colour. A document
    // that does not parse leaves the badge blank, and a click still opens the page.
    explicit CoffeeLink (const juce::String& svgText);

    // What a click does with the donation address; the system browser unless replaced (tests replace it).
    std::function<void (const juce::String& address)> openAddress;

    bool hasArtwork() const noexcept { return artwork != nullptr; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void clicked() override;

private:
    std::unique_ptr<juce::Drawable> artwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoffeeLink)
};
