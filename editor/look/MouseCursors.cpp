/*
 * Walks the component tree depth first; the passed component keeps its own cursor, and a skipped
 * scroll bar ends its branch.
 */
#include "editor/look/MouseCursors.h"

void applyCursorToDescendants (juce::Component& component, const juce::MouseCursor& cursor)
{
    for (auto* child : component.getChildren())
    {
        if (dynamic_cast<juce::ScrollBar*> (child) != nullptr)
            continue;

        child->setMouseCursor (cursor);
        applyCursorToDescendants (*child, cursor);
    }
}
