#pragma once

#include "editor/modulation/ModAssignPopup.h"

#include <functional>
#include <memory>

// The frame around an assignment popup: a rounded body with an arrow pointing at the square it belongs to,
// on top when the window hangs below the square and at the bottom when it sits above it.
class ModAssignPopupWindow final : public juce::Component
{
public:
    static constexpr int width = ModAssignPopup::width + 6;
    static constexpr int height = ModAssignPopup::height + 14;

    explicit ModAssignPopupWindow (std::unique_ptr<ModAssignPopup> content);

    int arrowX = 0;
    bool arrowOnTop = true;

    ModAssignPopup& getContent() noexcept { return *content; }

    // Where a window for a square occupying squareArea goes inside a parent of the given size: below the square
    // when there is room, above it otherwise, and never closer than 4 pixels to the parent's sides.
    void placeFor (juce::Rectangle<int> squareArea, juce::Rectangle<int> parentBounds);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<ModAssignPopup> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModAssignPopupWindow)
};
