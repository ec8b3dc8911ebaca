#pragma once

#include "editor/controls/Header.h"

// A page that so far carries only its header: the modulation, presets and settings pages start out as this,
// so navigation and the preset menu work from every page.
class PlaceholderPage final : public juce::Component
{
public:
    explicit PlaceholderPage (int pageIndex);

    std::function<void()> onShowFx;
    std::function<void()> onShowModulation;
    std::function<void()> onShowSettings;
    std::function<void()> onShowPresets;
    std::function<void (int)> onPresetChosen;

    void paint (juce::Graphics&) override;
    void resized() override;

    Header& getHeader() noexcept { return header; }

private:
    Header header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderPage)
};
