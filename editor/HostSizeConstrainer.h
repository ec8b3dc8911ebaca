#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The window's limits and proportions while the user drags its size with our resize corner; a size the host
// sets is taken as it is. Hosts size the plug-in's window to suit themselves (wider for their own toolbar, the
// size of a window the user dragged by its frame), and the framework's wrappers hand that size on through this
// constrainer, in the same calls a drag makes: forced back into our proportions the editor would be taller or
// wider than the host's window and cut off at its edges. Taken as given, the editor fills the window and fits
// its content inside.
class HostSizeConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    // Whether the size comes from the user's drag of our corner: a mouse button held on it.
    std::function<bool()> isUserDragging = []
    {
        const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
        return mouse.isDragging() && dynamic_cast<juce::ResizableCornerComponent*> (mouse.getComponentUnderMouse()) != nullptr;
    };

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override
    {
        if (isUserDragging != nullptr && isUserDragging())
            juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                          isStretchingLeft, isStretchingBottom, isStretchingRight);
    }
};
