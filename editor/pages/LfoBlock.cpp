#include "editor/pages/LfoBlock.h"

#include "editor/look/PageGeometry.h"
#include "modulation/LfoShape.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"

#include <algorithm>
#include <cmath>

LfoBlock::LfoBlock (const ModulationContext& modulationContext, int n)
    : context (modulationContext),
      lfoNumber (n),
      shape (context.parameters(), lfoShapeId (n), "shape", nullptr, {}),
      rate (context.parameters(), n, "rate"),
      depth (context.parameters(), lfoDepthId (n), "depth", false, nullptr),
      phase (context.parameters(), lfoPhaseId (n), "phase", false, nullptr),
      chaos (context.parameters(), lfoChaosId (n), "chaos", false, nullptr),
      lag (context.parameters(), lfoLagId (n), "lag", true, nullptr)
{
    shape.getChoiceButton().onUserChoice = [this] { giveRandomShapeAPatternIfItHasNone(); };

    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        addAndMakeVisible (row);
}

void LfoBlock::giveRandomShapeAPatternIfItHasNone()
{
    const auto* shapeValue = context.parameters().getRawParameterValue (lfoShapeId (lfoNumber));

    if (shapeValue == nullptr || (int) shapeValue->load() != (int) LfoShape::Random)
        return;

    // The look and the write in one locked call: a host's restore in between would otherwise have the steps
    // of one state decide a write into the next.
    // No new undo transaction is begun: the steps join the step that recorded the shape change.
    writeState (context, [this] (auto& state)
    {
        const auto steps = readRandomSteps (state, lfoNumber);

        if (std::none_of (steps.begin(), steps.end(), [] (float step) { return std::abs (step) > 0.0f; }))
            randomiseSteps (state, lfoNumber, context.undoManager);
    });
}

void LfoBlock::resized()
{
    auto area = getLocalBounds();

    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        row->setBounds (area.removeFromTop (PageGeometry::rowHeight));
}
