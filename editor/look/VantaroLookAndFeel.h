#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Restyles what the framework draws for us: thin slider tracks, outlined combo boxes, flat popup menus and
// bare scroll-bar thumbs, all in the two palette colours. It is not installed as the default: each component
// that wants it is given it.
class VantaroLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    VantaroLookAndFeel() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void preparePopupMenuWindow (juce::Component& window) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // The component property that makes a slider mark where its value 0 lies.
    static inline const juce::Identifier bipolarProperty { "bipolar" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantaroLookAndFeel)
};

// The one instance, shared by every editor of the process; made on first use, deleted when the framework
// shuts down.
VantaroLookAndFeel& getVantaroLookAndFeel();
