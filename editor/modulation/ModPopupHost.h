#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Whoever holds the modulation-assignment popup. Controls find it by walking up their parents; at most one
// popup exists at a time.
class ModPopupHost
{
public:
    virtual ~ModPopupHost() = default;

    // The component a popup is added to (the unscaled content, so a popup scales with the window).
    virtual juce::Component& getPopupParent() = 0;

    // Takes the new popup, destroying the one held before. The caller adds it to getPopupParent().
    virtual void showPopup (std::unique_ptr<juce::Component> popup) = 0;

    virtual void closePopup() = 0;
};
