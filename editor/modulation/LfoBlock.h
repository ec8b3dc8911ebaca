#pragma once

#include "editor/controls/HSlider.h"
#include "editor/controls/SwitchRow.h"
#include "editor/modulation/LfoRateRow.h"

// The controls of one LFO, one row each: shape, rate, depth, phase, chaos and lag. LFO parameters are not
// modulation targets, so no row has an assignment square.
class LfoBlock final : public juce::Component
{
public:
    LfoBlock (juce::AudioProcessorValueTreeState& state, int lfoNumber);

    void resized() override;

    SwitchRow& getShapeRow() noexcept { return shape; }
    LfoRateRow& getRateRow() noexcept { return rate; }
    std::vector<HSlider*> getSliders() { return { &depth, &phase, &chaos, &lag }; }

private:
    SwitchRow shape;
    LfoRateRow rate;
    HSlider depth, phase, chaos, lag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoBlock)
};
