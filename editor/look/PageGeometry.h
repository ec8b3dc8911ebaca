#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The logical space every page is laid out in, and the margins and strips the pages share.
namespace PageGeometry
{
    inline constexpr int width = 360;
    inline constexpr int height = 488;

    inline constexpr int sideMargin = 18;
    inline constexpr int topMargin = 16;
    inline constexpr int bottomMargin = 12;
    inline constexpr int headerHeight = 32;
    inline constexpr int headerGap = 8;
    inline constexpr int sectionTitleHeight = 22;
    inline constexpr int rowHeight = 26;

    // Places the header at the top of a page and returns what is left below it for the page's content.
    inline juce::Rectangle<int> takeHeader (juce::Rectangle<int> pageBounds, juce::Component& header)
    {
        auto area = pageBounds.reduced (sideMargin, 0);
        area.removeFromTop (topMargin);
        area.removeFromBottom (bottomMargin);
        header.setBounds (area.removeFromTop (headerHeight));
        area.removeFromTop (headerGap);
        return area;
    }
}
