/*
 * Lets the user pick one LFO and shows its waveform, its controls and the list of targets it
 * drives. selectLfo() is the centre: it sets selectedLfo, shows the matching block, points the
 * display at that LFO and rebuilds the routing text. Assignments can change without this page
 * being told, so a timer rebuilds that text and compares it with the one on screen. Reset and the
 * routing line both work on selectedLfo.
 */
#include "editor/pages/ModulationPage.h"

#include "editor/look/PageGeometry.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/controls/ButtonRow.h"
#include "editor/controls/RowGeometry.h"
#include "modulation/ModMatrix.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"

namespace
{
    constexpr int tabsHeight = 24;
    constexpr int tabsGap = 24;
    constexpr int displayHeight = 150;
    constexpr int displayGap = 24;
    constexpr int blockHeight = 156;
    constexpr int blockGap = 16;
}

// The context is kept by reference, here and in the blocks, so it must outlive the page.
ModulationPage::ModulationPage (ParameterAccess p, const ModulationContext& context)
    : parameters (p), modulationContext (context), display (context)
{
    forwardHeaderActions (header, *this);
    addAndMakeVisible (header);
    addAndMakeVisible (display);

    resetButton.justification = juce::Justification::centredRight;
    resetButton.onClick = [this] { resetSelectedLfo(); };
    addAndMakeVisible (resetButton);

    for (int n = 1; n <= numLfos; ++n)
    {
        auto& tab = tabs[(size_t) n - 1];
        tab = std::make_unique<SegmentButton> ("lfo " + juce::String (n));
        tab->onClick = [this, n] { selectLfo (n); };
        addAndMakeVisible (*tab);

        auto& block = blocks[(size_t) n - 1];
        block = std::make_unique<LfoBlock> (modulationContext, n);
        // Every block is created up front but hidden, so switching LFOs only changes visibility.
        addChildComponent (*block);
    }

    // Must follow the loop, since it touches every tab and block.
    selectLfo (1);
    startTimer (100);
}

ModulationPage::~ModulationPage()
{
    stopTimer();
}

void ModulationPage::selectLfo (int n)
{
    // Numbers outside the range go to the nearest LFO, so 0 selects LFO 1. It is set before the
    // routing text is built, which reads it.
    selectedLfo = juce::jlimit (1, numLfos, n);

    for (int k = 1; k <= numLfos; ++k)
    {
        getTab (k).isSelected = k == selectedLfo;
        getTab (k).repaint();
        getBlock (k).setVisible (k == selectedLfo);
    }

    display.setLfoNumber (selectedLfo);
    routingText = buildRoutingText();
    repaint();
}

juce::String ModulationPage::buildRoutingText() const
{
    // One read for the whole line, so it lists the targets of one state while a host restores another.
    const auto keys = readState (modulationContext, [this] (const auto& state)
    {
        juce::StringArray enabled;

        for (const auto& target : modTargets())
            if (readModSlot (state, target, selectedLfo).enabled)
                enabled.add (target.routingKey);

        // Returned by value, so nothing points into the tree once the lock is released.
        return enabled;
    });

    return keys.isEmpty() ? juce::String ("--") : keys.joinIntoString (", ");
}

void ModulationPage::resetSelectedLfo()
{
    const auto n = selectedLfo;

    for (const auto& id : { lfoShapeId (n), lfoRateId (n), lfoSyncId (n), lfoDivId (n),
                            lfoDepthId (n), lfoPhaseId (n), lfoChaosId (n), lfoLagId (n) })
    {
        if (auto* parameter = parameters.getParameter (id))
        {
            // Each parameter gets its own gesture, so the host sees a complete edit for each. The
            // default is already in the 0 to 1 form that setValueNotifyingHost expects.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
        }
    }

    // The steps are not a parameter and need their own write. It comes after the loop so that the
    // host and the listeners are not notified while the state lock is held.
    writeState (modulationContext, [&] (auto& state) { resetRandomSteps (state, n, modulationContext.undoManager); });
}

void ModulationPage::timerCallback()
{
    if (! isShowing())
        return;

    // Repaints the routing strip only when the text differs, so an idle page costs a read ten
    // times a second but no drawing.
    if (auto text = buildRoutingText(); text != routingText)
    {
        routingText = std::move (text);
        repaint (routingArea);
    }
}

void ModulationPage::resized()
{
    using namespace PageGeometry;
    auto area = takeHeader (getLocalBounds(), header);

    const auto tabRow = area.removeFromTop (tabsHeight);
    layoutButtonRow (tabRow, { tabs[0].get(), tabs[1].get(), tabs[2].get(), tabs[3].get() });
    area.removeFromTop (tabsGap);

    display.setBounds (area.removeFromTop (displayHeight));
    area.removeFromTop (displayGap);

    const auto blockArea = area.removeFromTop (blockHeight);

    // All blocks share one rectangle, as only the selected one is visible.
    for (auto& block : blocks)
        block->setBounds (blockArea);

    area.removeFromTop (blockGap);
    routingArea = area.removeFromTop (rowHeight);

    // Works on a copy, so routingArea keeps its full width for painting and repainting.
    auto strip = routingArea;
    strip.removeFromRight (20);
    resetButton.setBounds (strip.removeFromRight (50).withSizeKeepingCentre (50, 18));
}

void ModulationPage::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (fg (0.5f));
    g.setFont (uiFont (11.0f));

    // The 70 are the margin of 20 and the button of 50 set aside in resized(), so long routing
    // text ends in an ellipsis before the button. At width 300 the line stops at 230.
    auto line = routingArea.withTrimmedRight (juce::jmin (routingArea.getWidth(), 70));
    g.drawText ("routing", line.removeFromLeft (RowGeometry::labelWidth), juce::Justification::centredLeft, true);
    // The label and the gap are cut from the left first, and the target list gets the rest of the
    // line.
    line.removeFromLeft (RowGeometry::gap);
    g.drawText (routingText, line, juce::Justification::centredLeft, true);
}
