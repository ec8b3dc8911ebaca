#include "editor/controls/OutsidePressWatcher.h"

OutsidePressWatcher::OutsidePressWatcher (juce::Component& component) : watched (component)
{
}

OutsidePressWatcher::~OutsidePressWatcher()
{
    stop();
}

void OutsidePressWatcher::start()
{
    // The desktop counts presses before delivering them: a press under way now has already been counted.
    pressCountAtStart = juce::Desktop::getInstance().getMouseButtonClickCounter();

    if (! watching)
        juce::Desktop::getInstance().addGlobalMouseListener (this);

    watching = true;
}

void OutsidePressWatcher::stop()
{
    if (watching)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    watching = false;
}

void OutsidePressWatcher::mouseDown (const juce::MouseEvent& event)
{
    if (! watching || juce::Desktop::getInstance().getMouseButtonClickCounter() == pressCountAtStart)
        return;

    // The pressed component may have gone inside its own mouseDown: the event then names its nearest parent
    // that still exists.
    const auto* pressed = event.eventComponent;

    if (pressed == &watched || watched.isParentOf (pressed))
        return;

    if (onPressOutside)
        onPressOutside();
}
