/*
 * Shows the current preset and lets the user pick another from a menu that runs asynchronously.
 * The owner pushes names, index and modified flag in through setPresetList, and the painted text,
 * the menu's tick and the accessibility value are all derived from them. A click or an
 * accessibility press leads to showMenu, whose result passes through menuClosed to onPresetChosen.
 * Choosing does not change the index here: the text follows only when setPresetList is called
 * again.
 */
#include "editor/controls/PresetButton.h"

#include "editor/look/IconPainters.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/look/VantaroLookAndFeel.h"

#include <utility>

PresetButton::PresetButton()
{
    setTitle ("preset");
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void PresetButton::mouseDown (const juce::MouseEvent& event)
{
    pressIsLeft = event.mods.isLeftButtonDown();
}

void PresetButton::mouseUp (const juce::MouseEvent&)
{
    if (std::exchange (pressIsLeft, false))
        showMenu();
}

void PresetButton::setPresetList (const juce::StringArray& newNames, int index, bool isModified)
{
    names = newNames;
    currentIndex = index;
    modified = isModified;
    repaint();

    // The handler can be null, for instance while the component is in no window.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::String PresetButton::getDisplayText() const
{
    // Negative means no preset, while an index past the end falls back to "init": with three
    // names, -1 gives "no preset", 2 the third name and 3 "init".
    const auto name = currentIndex < 0                                      ? juce::String ("no preset")
                      : juce::isPositiveAndBelow (currentIndex, names.size()) ? names[currentIndex]
                                                                              : juce::String ("init");
    return modified ? name + " *" : name;
}

void PresetButton::paint (juce::Graphics& g)
{
    const auto colour = fg (isMouseOver (false) ? 1.0f : 0.5f);
    const auto w = getWidth();
    const auto h = getHeight();
    const auto chevronWidth = juce::jmin (w, 12);
    const auto textWidth = w - chevronWidth;

    g.setColour (colour);
    g.setFont (uiFont (11.0f));
    g.drawText (getDisplayText(), 0, 0, textWidth, h, juce::Justification::centredLeft, true);

    // The unrotated chevron points left; minus a quarter turn makes it point down.
    drawChevron (g, { (float) (textWidth + 2), 2.0f, (float) juce::jmax (0, chevronWidth - 4), (float) juce::jmax (0, h - 4) },
                 colour, -juce::MathConstants<float>::halfPi);
}

juce::PopupMenu PresetButton::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getVantaroLookAndFeel());

    // IDs start at one because the framework reserves 0 for a dismissed menu.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == currentIndex);

    return menu;
}

void PresetButton::showMenu()
{
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (juce::jmax (100, getWidth()));

    // The button may be deleted while the menu is open; the safe pointer is then null and the
    // result is dropped.
    createMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<PresetButton> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->menuClosed (result);
    });
}

void PresetButton::menuClosed (int result)
{
    if (result > 0 && onPresetChosen)
        onPresetChosen (result - 1);
}

std::unique_ptr<juce::AccessibilityHandler> PresetButton::createAccessibilityHandler()
{
    // Read as a button whose value is the preset shown; pressing it opens the menu, as a click does.
    class ValueText final : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ValueText (PresetButton& b) : button (b) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return button.getDisplayText(); }
        void setValueAsString (const juce::String&) override {}

    private:
        PresetButton& button;
    };

    // The component owns its handler, so the captured this and the reference inside ValueText do
    // not outlive the button.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { showMenu(); }),
        juce::AccessibilityHandler::Interfaces { std::make_unique<ValueText> (*this) });
}
