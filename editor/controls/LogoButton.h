#pragma once

#include "editor/controls/LeftClickButton.h"

#include <memory>

// The logo at the left of every header; clicking it shows the FX page. Drawn from our own SVG, recoloured to
// the foreground at load, only ever scaled down.
class LogoButton final : public LeftClickButton
{
public:
    LogoButton();

    bool isActive = false;

    bool hasLogo() const noexcept { return logo != nullptr; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoButton)
};
