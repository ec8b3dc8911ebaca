/*
 * Draws scroll bars, popup menus, combo boxes and linear sliders as thin foreground shapes, with
 * opacity marking what is active. One shared instance is created on first use and handed out by
 * reference, so its users draw through the same object. The framework calls the drawing methods,
 * which take their state from the arguments and keep none between calls.
 */
#include "editor/look/VantaroLookAndFeel.h"

#include "editor/look/MouseCursors.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

namespace
{
    // Owns the shared instance until the framework shuts down. The destructor clears the singleton
    // pointer so that it does not go on pointing at a deleted object.
    class SharedLookAndFeel final : private juce::DeletedAtShutdown
    {
    public:
        ~SharedLookAndFeel() override { clearSingletonInstance(); }

        VantaroLookAndFeel lookAndFeel;

        JUCE_DECLARE_SINGLETON (SharedLookAndFeel, false)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedLookAndFeel)
}

// The reference stays valid until that shutdown, so components must let go of it before then.
VantaroLookAndFeel& getVantaroLookAndFeel()
{
    return SharedLookAndFeel::getInstance()->lookAndFeel;
}

void VantaroLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    if (thumbSize < 1)
        return;

    // Centres a 2-pixel bar across the track: a vertical track 10 wide puts it 4 pixels in.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<int> (x + (width - 2) / 2, thumbStartPosition, 2, thumbSize)
                           : juce::Rectangle<int> (thumbStartPosition, y + (height - 2) / 2, thumbSize, 2);

    g.setColour (fg (0.5f));
    g.fillRoundedRectangle (thumb.toFloat(), 1.0f);
}

void VantaroLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (backgroundColour);
    g.setColour (fg (0.5f));
    g.drawRect (0, 0, width, height);
}

void VantaroLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                            const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        const auto y = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (fg (0.5f));
        g.drawLine ((float) area.getX() + 6.0f, y, (float) area.getRight() - 6.0f, y);
        return;
    }

    if (isActive && isHighlighted)
    {
        g.setColour (fg (0.5f));
        g.fillRect (area);
    }

    g.setColour (fg (isActive ? 1.0f : 0.5f));
    g.setFont (uiFont (12.0f));
    // The text has 10 pixels of room on each side. The width is kept from going negative in narrow
    // items, and text that is too long ends in an ellipsis.
    g.drawText (text, area.getX() + 10, area.getY(), juce::jmax (0, area.getWidth() - 20), juce::jmax (0, area.getHeight()),
                juce::Justification::centredLeft, true);
}

juce::Font VantaroLookAndFeel::getPopupMenuFont()
{
    return uiFont (12.0f);
}

void VantaroLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    idealWidth = 120;
    idealHeight = isSeparator ? 6 : 26;
}

void VantaroLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // Set separately because the helper covers the descendants but not the window itself.
    window.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    applyCursorToDescendants (window, juce::MouseCursor::PointingHandCursor);
}

void VantaroLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    g.setColour (fg (0.5f));
    // The half-pixel inset puts the centre of the 1-pixel line on whole pixels, which keeps the
    // straight edges sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), 3.0f, 1.0f);
}

juce::Font VantaroLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (11.0f);
}

void VantaroLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // One pixel is left free on each side so that the label does not cover the outline.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void VantaroLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto cy = (float) y + (float) height * 0.5f;

    g.setColour (fg (0.5f));
    g.drawLine ((float) x, cy, (float) (x + width), cy);

    if ((bool) slider.getProperties().getWithDefault (bipolarProperty, false))
    {
        const auto start = slider.getMinimum();
        const auto end = slider.getMaximum();
        // The tick marks where zero falls in the range: -10 to 30 puts it at 0.25 of the width. An
        // empty range would divide by zero, so it uses the middle.
        const auto p = end - start > 0.0 ? (float) ((0.0 - start) / (end - start)) : 0.5f;
        const auto markX = (float) x + p * (float) width;
        g.drawLine (markX, cy - 4.0f, markX, cy + 4.0f);
    }

    g.setColour (fg (1.0f));
    // A 4-pixel square centred on the value's position, drawn last so that it covers the track and
    // the tick.
    g.fillRect (juce::Rectangle<float> (sliderPos - 2.0f, cy - 2.0f, 4.0f, 4.0f));
}
