#pragma once

#include "editor/IconPainters.h"

#include <array>
#include <cstddef>

// The editor's pages. The editor keeps one component per page and shows one at a time.
enum class Page { fx, modulation, presets, settings };

// What the header shows for a page: its accessible title (also its name on vantaro-snapshot's command line)
// and the icon its button draws.
struct PageTab
{
    Page page;
    const char* title;
    void (*icon) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
};

// Every page, in the header's order from left to right. The first is the home page: the logo leads to it
// (so it draws no icon) and the editor opens on it. The others are icon buttons at the header's right end.
inline constexpr std::array<PageTab, 4> pageTabs { {
    { Page::fx, "fx", nullptr },
    { Page::presets, "presets", drawGridIcon },
    { Page::modulation, "modulation", drawWaveIcon },
    { Page::settings, "settings", drawMenuIcon },
} };

inline constexpr Page homePage = pageTabs.front().page;
inline constexpr std::size_t pageCount = pageTabs.size();

// A page's place in pageTabs; pageCount for a page that has no row there.
constexpr std::size_t tabIndexOf (Page page)
{
    for (std::size_t i = 0; i < pageCount; ++i)
        if (pageTabs[i].page == page)
            return i;

    return pageCount;
}

namespace PageTabChecks
{
    // The values 0 to pageCount - 1 each have exactly one row: a page listed twice, or a row standing in for
    // a missing one, stops the build here. (A value past the end has no row at all: the editor asserts when it
    // is given such a page.)
    constexpr bool eachPageListedOnce()
    {
        for (std::size_t value = 0; value < pageCount; ++value)
        {
            std::size_t rows = 0;

            for (const auto& tab : pageTabs)
                rows += static_cast<std::size_t> (tab.page) == value ? 1 : 0;

            if (rows != 1)
                return false;
        }

        return true;
    }

    static_assert (eachPageListedOnce(), "every Page needs exactly one row in pageTabs");
}
