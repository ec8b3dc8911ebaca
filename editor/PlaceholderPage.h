#pragma once

#include "editor/controls/Header.h"

// A page that so far carries only its header: the modulation and presets pages start out as this,
// so navigation and the preset menu work from every page.
class PlaceholderPage final : public juce::Component, public PageNavigation
{
public:
    explicit PlaceholderPage (int pageIndex);


    void paint (juce::Graphics&) override;
    void resized() override;

    Header& getHeader() noexcept { return header; }

private:
    Header header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderPage)
};
