#pragma once

#include "editor/Page.h"

#include <functional>

// The two actions every page header offers, and every page passes on to the editor: show a page, or load a
// preset by its index in the library. Each is called only when set.
struct PageNavigation
{
    std::function<void (Page)> onShowPage;
    std::function<void (int)> onPresetChosen;
};
