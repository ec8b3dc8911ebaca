#include "editor/modulation/ModAssignSquare.h"

#include "editor/look/Palette.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/modulation/ModAssignPopupWindow.h"
#include "editor/modulation/ModPopupHost.h"
#include "editor/modulation/ModulatedValue.h"

#include <utility>

ModAssignSquare::ModAssignSquare (const ModulationContext& c, const juce::String& id, const juce::String& rowLabel)
    : context (c), parameterId (id), label (rowLabel)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label + " modulation");
}

void ModAssignSquare::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> square ((float) getWidth() - 8.0f, (float) getHeight() / 2.0f - 4.0f, 8.0f, 8.0f);

    if (isParameterModulated (context, parameterId))
    {
        g.setColour (fg (1.0f));
        g.fillRect (square);
        return;
    }

    g.setColour (fg (isMouseOver() ? 0.7f : 0.5f));
    g.drawRect (square, 1.0f);
}

void ModAssignSquare::mouseDown (const juce::MouseEvent& event)
{
    pressIsLeft = event.mods.isLeftButtonDown();
}

void ModAssignSquare::mouseUp (const juce::MouseEvent&)
{
    if (std::exchange (pressIsLeft, false))
        openPopup();
}

void ModAssignSquare::openPopup()
{
    ModPopupHost* host = nullptr;

    for (auto* c = getParentComponent(); c != nullptr && host == nullptr; c = c->getParentComponent())
        host = dynamic_cast<ModPopupHost*> (c);

    if (host == nullptr)
        return;

    host->closePopup();

    auto window = std::make_unique<ModAssignPopupWindow> (std::make_unique<ModAssignPopup> (context, parameterId, label));
    window->setLookAndFeel (&getVantaroLookAndFeel());

    auto& parent = host->getPopupParent();
    parent.addAndMakeVisible (*window);
    window->placeFor (parent.getLocalArea (this, getLocalBounds()), parent.getLocalBounds());
    window->toFront (false);

    host->showPopup (std::move (window));
}

std::unique_ptr<juce::AccessibilityHandler> ModAssignSquare::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { openPopup(); }));
}
