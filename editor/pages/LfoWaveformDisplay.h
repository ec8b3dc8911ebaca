#pragma once

#include "editor/controls/FlatButton.h"
#include "editor/modulation/ModulationContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One cycle of an LFO as it is set now (shape, depth, phase, lag, chaos, random steps) with a dot running along
// it at the LFO's live position. For the random shape a "new" button rolls a new step pattern.
class LfoWaveformDisplay final : public juce::Component, private juce::Timer
{
public:
    explicit LfoWaveformDisplay (const ModulationContext& context);
    ~LfoWaveformDisplay() override;

    void setLfoNumber (int n);
    int getLfoNumber() const noexcept { return lfoNumber; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Public so that tests and benchmarks can drive the 33 ms tick.
    void timerCallback() override;

    FlatButton& getNewButton() noexcept { return newButton; }

    // The curve's points for a display of the given size at the given wall-clock second, as drawn.
    juce::Path createCurve (juce::Rectangle<int> bounds, double nowSeconds) const;

private:
    const ModulationContext& context;
    const ParameterAccess parameters;
    int lfoNumber = 1;
    FlatButton newButton { "new" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoWaveformDisplay)
};
