#include "editor/controls/Header.h"

namespace
{
    // The icon buttons stand at the right end, one pitch apart; the last overhangs the header's right edge so
    // that its icon lines up with the page's right margin.
    constexpr int iconButtonSize = 22;
    constexpr int iconButtonPitch = 37;
    constexpr int lastIconButtonFromRight = 17;
}

Header::Header (Page activePage)
{
    logo.isActive = activePage == homePage;
    logo.setTitle (pageTabs.front().title);
    logo.onClick = [this] { if (onShowPage) onShowPage (homePage); };
    addAndMakeVisible (logo);

    presetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetButton.onPresetChosen = [this] (int index) { if (onPresetChosen) onPresetChosen (index); };
    addAndMakeVisible (presetButton);

    for (std::size_t i = 1; i < pageCount; ++i)
    {
        const auto& tab = pageTabs[i];
        auto& button = pageButtons[i - 1];
        button.iconPainter = tab.icon;
        button.isSelected = activePage == tab.page;
        button.setTitle (tab.title);
        button.onClick = [this, page = tab.page] { if (onShowPage) onShowPage (page); };
        addAndMakeVisible (button);
    }
}

FlatButton& Header::getPageButton (Page page)
{
    const auto index = tabIndexOf (page);
    jassert (index > 0 && index < pageCount);   // the home page has the logo, not a button
    return pageButtons[juce::jlimit<std::size_t> (1, pageCount - 1, index) - 1];
}

void Header::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    logo.setBounds (0, (h - 16) / 2, 22, 16);

    const auto left = juce::jmin (w, 28);
    const auto gap = juce::jmin (w - left, 60);
    presetButton.setBounds (left + gap, (h - 18) / 2, juce::jlimit (0, 125, w - left - gap), 18);

    const auto lastX = w - lastIconButtonFromRight;
    const auto buttonCount = (int) pageButtons.size();

    for (int i = 0; i < buttonCount; ++i)
        pageButtons[(std::size_t) i].setBounds (lastX - (buttonCount - 1 - i) * iconButtonPitch, h / 2 - iconButtonSize / 2,
                                                iconButtonSize, iconButtonSize);
}
