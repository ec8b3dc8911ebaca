#pragma once

#include "editor/controls/FlatButton.h"
#include "editor/controls/Header.h"
#include "editor/controls/SegmentButton.h"
#include "editor/pages/LfoBlock.h"
#include "editor/pages/LfoWaveformDisplay.h"
#include "editor/modulation/ModulationContext.h"

#include <array>
#include <memory>

// The four LFOs: a tab per LFO, the selected one's waveform and controls, and a line listing what it modulates,
// with a "reset" that returns it to its defaults. Assignments themselves are made on the FX page.
class ModulationPage final : public juce::Component, public PageNavigation, private juce::Timer
{
public:
    ModulationPage (ParameterAccess parameters, const ModulationContext& modulationContext);
    ~ModulationPage() override;

    void selectLfo (int n);
    int getSelectedLfo() const noexcept { return selectedLfo; }

    // The routing keys of the targets the selected LFO modulates, in list order ("size, feedback"), or "--".
    juce::String buildRoutingText() const;
    const juce::String& getRoutingText() const noexcept { return routingText; }

    // The selected LFO's eight parameters back to their defaults (a gesture each) and its steps to 0; its
    // assignments and the other LFOs stay as they are.
    void resetSelectedLfo();

    void paint (juce::Graphics&) override;
    void resized() override;

    // Public so that tests can drive the 100 ms tick.
    void timerCallback() override;

    Header& getHeader() noexcept { return header; }
    SegmentButton& getTab (int n) noexcept { return *tabs[(size_t) n - 1]; }
    LfoWaveformDisplay& getDisplay() noexcept { return display; }
    LfoBlock& getBlock (int n) noexcept { return *blocks[(size_t) n - 1]; }
    FlatButton& getResetButton() noexcept { return resetButton; }
    juce::Rectangle<int> getRoutingArea() const noexcept { return routingArea; }

private:
    const ParameterAccess parameters;
    Header header { Page::modulation };
    const ModulationContext& modulationContext;
    std::array<std::unique_ptr<SegmentButton>, 4> tabs;
    LfoWaveformDisplay display;
    FlatButton resetButton { "reset" };
    std::array<std::unique_ptr<LfoBlock>, 4> blocks;
    int selectedLfo = 1;
    juce::String routingText;
    juce::Rectangle<int> routingArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationPage)
};
