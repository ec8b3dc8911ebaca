#pragma once

#include "editor/IconPainters.h"
#include "editor/controls/LeftClickButton.h"

// A borderless button showing a text or an icon, idle at half opacity and full while hovered, pressed or
// selected (a header's own page).
class FlatButton final : public LeftClickButton
{
public:
    explicit FlatButton (const juce::String& text = {});

    bool isSelected = false;
    bool useCustomFont = false;
    juce::Font font;
    juce::Justification justification = juce::Justification::centred;
    IconPainter iconPainter;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatButton)
};
