#pragma once

#include "editor/controls/LeftClickButton.h"

// An outlined button for rows of actions. A disabled one looks idle and shows the ordinary cursor. An unavailable
// one still hears its click, so that its owner can say why nothing happens, but it is drawn faded and shows the
// ordinary cursor: the user sees before pressing that it will do nothing.
class SegmentButton final : public LeftClickButton
{
public:
    explicit SegmentButton (const juce::String& text);

    bool isSelected = false;

    void setAvailable (bool shouldBeAvailable);
    bool isAvailable() const noexcept { return available; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void enablementChanged() override;

private:
    void updateCursor();

    bool available = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentButton)
};
