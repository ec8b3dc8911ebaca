#pragma once

#include "editor/controls/LeftClickButton.h"
#include "modulation/ModDirection.h"

#include <functional>

// Steps an assignment's direction on each click: up, down, bipolar, up. Shows a chevron or a double arrow.
class DirectionButton final : public LeftClickButton
{
public:
    DirectionButton();

    std::function<void (ModDirection)> onDirectionChange;
    int direction = 0;

    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectionButton)
};
