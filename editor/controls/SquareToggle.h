#pragma once

#include "editor/controls/LeftClickButton.h"

// A tiny on/off square: filled when on, outlined when off.
class SquareToggle final : public LeftClickButton
{
public:
    SquareToggle();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareToggle)
};
