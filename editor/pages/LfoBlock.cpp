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
      shape (context.tree, lfoShapeId (n), "shape", nullptr, {}),
      rate (context.tree, n, "rate"),
      depth (context.tree, lfoDepthId (n), "depth", false, nullptr),
      phase (context.tree, lfoPhaseId (n), "phase", false, nullptr),
      chaos (context.tree, lfoChaosId (n), "chaos", false, nullptr),
      lag (context.tree, lfoLagId (n), "lag", true, nullptr)
{
    shape.getChoiceButton().onUserChoice = [this] { giveRandomShapeAPatternIfItHasNone(); };

    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        addAndMakeVisible (row);
}

void LfoBlock::giveRandomShapeAPatternIfItHasNone()
{
    const auto* shapeValue = context.tree.getRawParameterValue (lfoShapeId (lfoNumber));

    if (shapeValue == nullptr || (int) shapeValue->load() != (int) LfoShape::Random)
        return;

    const auto steps = readRandomSteps (context.tree, lfoNumber);

    if (std::any_of (steps.begin(), steps.end(), [] (float step) { return std::abs (step) > 0.0f; }))
        return;

    // No new undo transaction is begun: the steps join the step that recorded the shape change.
    writeState (context, [this] { randomiseSteps (context.tree, lfoNumber, context.undoManager); });
}

void LfoBlock::resized()
{
    auto area = getLocalBounds();

    for (auto* row : std::initializer_list<juce::Component*> { &shape, &rate, &depth, &phase, &chaos, &lag })
        row->setBounds (area.removeFromTop (PageGeometry::rowHeight));
}
