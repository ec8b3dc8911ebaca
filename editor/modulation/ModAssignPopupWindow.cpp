#include "editor/modulation/ModAssignPopupWindow.h"

#include "editor/look/Palette.h"

namespace
{
    constexpr int arrowHeight = 8;
    constexpr int edge = 4;
}

ModAssignPopupWindow::ModAssignPopupWindow (std::unique_ptr<ModAssignPopup> popup) : content (std::move (popup))
{
    addAndMakeVisible (*content);
    setSize (width, height);
}

void ModAssignPopupWindow::placeFor (juce::Rectangle<int> r, juce::Rectangle<int> parent)
{
    auto x = r.getX() + r.getWidth() / 2 - width / 2;
    x = x > 3 ? juce::jmin (juce::jmax (parent.getWidth() - width - edge, edge), x) : edge;

    const auto bottom = r.getBottom();
    int y;

    if (parent.getHeight() - edge < height + bottom)
    {
        arrowOnTop = false;
        y = juce::jmax (r.getY() - height - arrowHeight, edge);
    }
    else
    {
        arrowOnTop = true;
        y = bottom;
    }

    setBounds (x, y, width, height);
    arrowX = r.getX() + r.getWidth() / 2 - x;
    resized();
    repaint();
}

void ModAssignPopupWindow::resized()
{
    content->setTopLeftPosition (3, arrowOnTop ? 11 : 3);
}

void ModAssignPopupWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto top = arrowOnTop ? (float) arrowHeight : 0.0f;

    juce::Path body;
    body.addRoundedRectangle (0.0f, top, w, juce::jmax (h - (float) arrowHeight, 0.0f), 6.0f);

    const auto ax = arrowX < 10 ? 10.0f : juce::jmin (w - 10.0f, (float) arrowX);
    juce::Path arrow;

    if (arrowOnTop)
    {
        arrow.addTriangle (ax - 4.0f, (float) arrowHeight, ax + 4.0f, (float) arrowHeight, ax, 0.0f);
    }
    else
    {
        const auto b = juce::jmax (h - (float) arrowHeight, 0.0f);
        arrow.addTriangle (ax - 4.0f, b, ax + 4.0f, b, ax, h);
    }

    g.setColour (backgroundColour);
    g.fillPath (body);
    g.fillPath (arrow);

    g.setColour (fg (0.5f));
    g.strokePath (body, juce::PathStrokeType (1.0f));
    g.strokePath (arrow, juce::PathStrokeType (1.0f));
}
