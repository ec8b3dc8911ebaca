#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The current preset's name with a drop-down chevron; a click (of the left button only, as on every button
// here) opens a menu of every preset.
class PresetButton final : public juce::Component
{
public:
    PresetButton();

    std::function<void (int)> onPresetChosen;

    void setPresetList (const juce::StringArray& names, int currentIndex, bool modified);

    // The text shown: the current name (or "init" when the index is outside the list), " *" when modified.
    juce::String getDisplayText() const;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Opens the menu below the button; the choice arrives later, on the message thread.
    void showMenu();

    // The menu of presets, as shown on a click: item IDs are the list indices plus one.
    juce::PopupMenu createMenu() const;

    // Where a closed menu's result goes: r - 1 is the chosen index, 0 means dismissed.
    void menuClosed (int result);

private:
    juce::StringArray names { "init" };
    int currentIndex = 0;
    bool modified = false;
    bool pressIsLeft = false;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButton)
};
