#pragma once

#include "editor/Page.h"
#include "editor/controls/FlatButton.h"
#include "editor/controls/LogoButton.h"
#include "editor/controls/PageNavigation.h"
#include "editor/controls/PresetButton.h"

#include <array>

// The strip across the top of every page: the logo (back to the home page), the preset button, and an icon
// button for every other page, in the order of pageTabs. Built for one page, whose own button it keeps
// highlighted.
class Header final : public juce::Component, public PageNavigation
{
public:
    explicit Header (Page activePage);

    void resized() override;

    LogoButton& getLogo() noexcept { return logo; }
    PresetButton& getPresetButton() noexcept { return presetButton; }
    // The icon button of any page but the home page, which the logo stands for.
    FlatButton& getPageButton (Page page);

private:
    LogoButton logo;
    PresetButton presetButton;
    std::array<FlatButton, pageCount - 1> pageButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

// Hands a header's actions on to the same-named callbacks of its page. The page's callbacks are read when an
// action happens, so they may be set after this call.
inline void forwardHeaderActions (Header& header, PageNavigation& page)
{
    header.onShowPage = [&page] (Page shown) { if (page.onShowPage) page.onShowPage (shown); };
    header.onPresetChosen = [&page] (int index) { if (page.onPresetChosen) page.onPresetChosen (index); };
}
