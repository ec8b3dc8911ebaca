/*
 * Binds each row to its parameter, stacks the rows under section titles and redraws the page while
 * modulation is active. The rows all get the same modulation context, which may be null. resized()
 * records where each title goes and paint() draws from that record, so titles appear only after a
 * layout. The timer asks the state tree, through readState, whether an assignment is active and
 * repaints on the answer.
 */
#include "editor/pages/FXPage.h"

#include "editor/look/PageGeometry.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "engine/EngineParams.h"
#include "modulation/ModMatrix.h"
#include "params/ParamIds.h"

FXPage::FXPage (ParameterAccess tree, const ModulationContext* context)
    : modulationContext (context),
      size (tree, ParamIds::size, "size", false, context),
      density (tree, ParamIds::density, "density", false, context),
      spray (tree, ParamIds::spray, "spray", false, context),
      regen (tree, ParamIds::regen, "regen", false, context),
      blend (tree, ParamIds::blend, "blend", false, context),
      reverse (tree, ParamIds::reverse, "reverse", false, context),
      level (tree, ParamIds::level, "level", false, context),
      feedbackRow (tree, ParamIds::feedbackMode, "feedback", context, { "ow", "blnd" }),
      damp (tree, ParamIds::damp, "damp", true, context),
      drive (tree, ParamIds::drive, "drive", false, context),
      fall (tree, ParamIds::fall, "fall", true, context),
      clipRow (tree, ParamIds::contentionMode, "clip", context, { "lim", "sat", "fold" })
{
    addAndMakeVisible (header);
    forwardHeaderActions (header, *this);

    for (auto* slider : getSliders())
        addAndMakeVisible (slider);

    // The row shows fall in percent of its reach; musicians also think of it in semitones.
    fall.alsoReadsUnit ("st", fallSemitoneSpan);

    for (auto* row : getSwitchRows())
        addAndMakeVisible (row);

    stfuButton.justification = juce::Justification::centredRight;
    stfuButton.onClick = [this] { if (onStfu) onStfu(); };
    addAndMakeVisible (stfuButton);

    startTimer (33);
}

FXPage::~FXPage()
{
    stopTimer();
}

std::vector<HSlider*> FXPage::getSliders()
{
    return { &size, &density, &spray, &regen, &blend, &reverse, &level, &damp, &drive, &fall };
}

juce::Component* FXPage::getAssignSquareFor (const juce::String& parameterId)
{
    for (auto* row : getSliders())
        if (row->getParameterId() == parameterId)
            return row->getAssignSquare();

    for (auto* row : getSwitchRows())
        if (row->getParameterId() == parameterId)
            return row->getAssignSquare();

    // Reached when no row is bound to the ID; callers must also expect null from a matching row
    // that has no square.
    return nullptr;
}

void FXPage::resized()
{
    using namespace PageGeometry;
    // Each layout appends its titles afresh, so without this a resize would leave the old ones to
    // be drawn as well.
    sectionTitles.clear();

    auto area = takeHeader (getLocalBounds(), header);

    // Takes area by reference: every call cuts its title strip and rows off the top, so the order
    // of the calls is the order down the page.
    const auto section = [&] (const char* title, std::initializer_list<juce::Component*> rows)
    {
        sectionTitles.push_back ({ area.removeFromTop (sectionTitleHeight), title });

        for (auto* row : rows)
            row->setBounds (area.removeFromTop (rowHeight));
    };

    section ("grain", { &size, &density, &spray });
    section ("memory", { &regen, &blend, &reverse, &feedbackRow });
    section ("color", { &damp, &drive, &fall, &clipRow });

    auto outputStrip = area.removeFromTop (sectionTitleHeight);
    // The title gets what the button leaves. In a strip 300 wide, 20 go to the right margin, the
    // button takes x 230 to 280 and the title keeps 0 to 230.
    outputStrip.removeFromRight (20);
    stfuButton.setBounds (outputStrip.removeFromRight (50).withSizeKeepingCentre (50, 18));
    sectionTitles.push_back ({ outputStrip, "output" });
    level.setBounds (area.removeFromTop (rowHeight));
}

void FXPage::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (fg (0.5f));
    g.setFont (uiFont (11.0f));

    for (const auto& section : sectionTitles)
        g.drawText (section.title, section.area, juce::Justification::centredLeft, true);
}

void FXPage::timerCallback()
{
    // A hidden page takes no state lock, and without a context there is no tree to ask.
    if (! isShowing() || modulationContext == nullptr)
        return;

    const auto active = readState (*modulationContext, [] (const auto& state) { return isAnyModulationActive (state); });

    // The second test gives one more repaint on the tick after the last assignment goes; without
    // it the rows would keep showing their last modulated position.
    if (active || active != modulationWasActive)
        repaint();

    modulationWasActive = active;
}
