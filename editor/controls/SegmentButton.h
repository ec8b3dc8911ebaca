#pragma once

#include "editor/controls/LeftClickButton.h"

// An outlined button for rows of actions. A disabled one looks idle and shows the ordinary cursor.
class SegmentButton final : public LeftClickButton
{
public:
    explicit SegmentButton (const juce::String& text);

    bool isSelected = false;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void enablementChanged() override;

private:
    void updateCursor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentButton)
};
