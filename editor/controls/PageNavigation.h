#pragma once

#include <functional>

// The five actions every page header offers, and every page passes on to the editor: show one of the four
// pages, or load a preset by its index in the library. Each is called only when set.
struct PageNavigation
{
    std::function<void()> onShowFx;
    std::function<void()> onShowModulation;
    std::function<void()> onShowPresets;
    std::function<void()> onShowSettings;
    std::function<void (int)> onPresetChosen;
};
