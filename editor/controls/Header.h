#pragma once

#include "editor/controls/FlatButton.h"
#include "editor/controls/LogoButton.h"
#include "editor/controls/PageNavigation.h"
#include "editor/controls/PresetButton.h"

#include <functional>

// The strip across the top of every page: the logo (back to the FX page), the preset button, and the presets,
// modulation and settings page buttons. Built for one page, whose own button it keeps highlighted.
class Header final : public juce::Component, public PageNavigation
{
public:
    enum Page { fxPage = 0, modulationPage = 1, presetsPage = 2, settingsPage = 3 };

    explicit Header (int activePage);

    void resized() override;

    LogoButton& getLogo() noexcept { return logo; }
    PresetButton& getPresetButton() noexcept { return presetButton; }
    FlatButton& getPresetsButton() noexcept { return presetsButton; }
    FlatButton& getModulationButton() noexcept { return modulationButton; }
    FlatButton& getSettingsButton() noexcept { return settingsButton; }

private:
    LogoButton logo;
    PresetButton presetButton;
    FlatButton presetsButton { {} };
    FlatButton modulationButton { {} };
    FlatButton settingsButton { {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

// Hands a header's five actions on to the same-named callbacks of its page. The page's callbacks are read when
// an action happens, so they may be set after this call.
inline void forwardHeaderActions (Header& header, PageNavigation& page)
{
    header.onShowFx = [&page] { if (page.onShowFx) page.onShowFx(); };
    header.onShowPresets = [&page] { if (page.onShowPresets) page.onShowPresets(); };
    header.onShowModulation = [&page] { if (page.onShowModulation) page.onShowModulation(); };
    header.onShowSettings = [&page] { if (page.onShowSettings) page.onShowSettings(); };
    header.onPresetChosen = [&page] (int index) { if (page.onPresetChosen) page.onPresetChosen (index); };
}
