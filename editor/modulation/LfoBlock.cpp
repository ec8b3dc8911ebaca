#include "editor/modulation/LfoBlock.h"

#include "editor/PageGeometry.h"
#include "processor/LfoParameterIds.h"

LfoBlock::LfoBlock (juce::AudioProcessorValueTreeState& state, int n)
    : shape (state, lfoShapeId (n), "shape", nullptr, {}),
      rate (state, n, "rate"),
      depth (state, lfoDepthId (n), "depth", false, nullptr),
      phase (state, lfoPhaseId (n), "phase", false, nullptr),
      chaos (state, lfoChaosId (n), "chaos", false, nullptr),
      lag (state, lfoLagId (n), "lag", true, nullptr)
{
    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        addAndMakeVisible (row);
}

void LfoBlock::resized()
{
    auto area = getLocalBounds();

    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        row->setBounds (area.removeFromTop (PageGeometry::rowHeight));
}
