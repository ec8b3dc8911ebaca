#pragma once

#include "editor/rows/HSlider.h"
#include "editor/rows/SwitchRow.h"
#include "editor/pages/LfoRateRow.h"
#include "editor/modulation/ModulationContext.h"

// The controls of one LFO, one row each: shape, rate, depth, phase, chaos and lag. LFO parameters are not
// modulation targets, so no row has an assignment square.
//
// Choosing the random shape here for an LFO whose 16 steps were never set (all 0, a flat line) gives it a new
// pattern, as "new" does, in the same undo step as the shape: the shape the user picked then moves something.
// Only that choice does it; a loaded state, a preset or the host's automation of the shape keep their steps.
class LfoBlock final : public juce::Component
{
public:
    LfoBlock (const ModulationContext& context, int lfoNumber);

    void resized() override;

    SwitchRow& getShapeRow() noexcept { return shape; }
    LfoRateRow& getRateRow() noexcept { return rate; }
    std::vector<HSlider*> getSliders() { return { &depth, &phase, &chaos, &lag }; }

private:
    void giveRandomShapeAPatternIfItHasNone();

    const ModulationContext& context;
    const int lfoNumber;
    SwitchRow shape;
    LfoRateRow rate;
    HSlider depth, phase, chaos, lag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoBlock)
};
