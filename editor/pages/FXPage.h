#pragma once

#include "editor/controls/FlatButton.h"
#include "editor/rows/HSlider.h"
#include "editor/controls/Header.h"
#include "editor/rows/SwitchRow.h"

#include <vector>

// The effect's own controls in four titled sections (grain, memory, color, output) and the "stfu" button.
// While any modulation is assigned the page redraws at about 30 frames per second so the rows show where the
// LFOs put their parameters.
class FXPage final : public juce::Component, private juce::Timer, public PageNavigation
{
public:
    FXPage (ParameterAccess tree, const ModulationContext* modulationContext);
    ~FXPage() override;

    std::function<void()> onStfu;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Public so that tests and benchmarks can drive the 33 ms tick.
    void timerCallback() override;

    struct SectionTitle
    {
        juce::Rectangle<int> area;
        juce::String title;
    };

    Header& getHeader() noexcept { return header; }
    const std::vector<SectionTitle>& getSectionTitles() const noexcept { return sectionTitles; }
    FlatButton& getStfuButton() noexcept { return stfuButton; }

    // Every value row and switch row, in the order they are shown.
    std::vector<HSlider*> getSliders();
    std::vector<SwitchRow*> getSwitchRows() { return { &feedbackRow, &clipRow }; }

    // The modulation square of the row bound to the parameter, or null.
    juce::Component* getAssignSquareFor (const juce::String& parameterId);

private:
    const ModulationContext* const modulationContext;

    Header header { Page::fx };
    HSlider size, density, spray, regen, blend, reverse, level;
    SwitchRow feedbackRow;
    HSlider damp, drive, fall;
    SwitchRow clipRow;
    FlatButton stfuButton { "stfu" };

    bool modulationWasActive = false;
    std::vector<SectionTitle> sectionTitles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXPage)
};
