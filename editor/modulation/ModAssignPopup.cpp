#include "editor/modulation/ModAssignPopup.h"

#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/modulation/LfoLiveState.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "params/LfoParameterIds.h"

namespace
{
    constexpr int margin = 8;
    constexpr int titleHeight = 18;
    constexpr int rowHeight = 26;
    constexpr int toggleWidth = 20, labelWidth = 14, directionWidth = 16, percentWidth = 32, gap = 4;

    int percentOf (double depth)
    {
        return (int) std::round (depth * 100.0);   // halves away from zero
    }
}

ModAssignPopup::ModAssignPopup (const ModulationContext& c, const juce::String& parameterId, const juce::String& rowLabel)
    : context (c), targetIndex (modTargetIndexOf (parameterId)), label (rowLabel)
{
    jassert (targetIndex >= 0);

    const auto slots = readState (context, [this] (const auto& state) { return readModSlots (state, target()); });

    for (int n = 1; n <= numLfos; ++n)
    {
        auto& row = rows[(size_t) n - 1];
        row = std::make_unique<Row>();
        const auto& slot = slots[(size_t) n - 1];
        const auto& ids = getModSlotIds (target(), n);

        row->toggle.setToggleState (slot.enabled, juce::dontSendNotification);
        row->toggle.setTitle ("lfo " + juce::String (n));
        row->toggle.onClick = [this, n, &ids]
        {
            write (ids.enabled, getRow (n).toggle.getToggleState());
            repaint();
        };
        addAndMakeVisible (row->toggle);

        auto& depth = row->depth;
        depth.setSliderStyle (juce::Slider::LinearHorizontal);
        depth.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        depth.setRange (0.0, 1.0);
        depth.setValue (juce::jlimit (0.0, 1.0, (double) slot.depth), juce::dontSendNotification);
        depth.resetValue = 0.5;
        depth.setLookAndFeel (&getVantaroLookAndFeel());
        depth.setTitle ("lfo " + juce::String (n) + " depth");
        depth.textFromValueFunction = [] (double v) { return juce::String (percentOf (v)) + "%"; };
        depth.onValueChange = [this, n, &ids]
        {
            write (ids.depth, (double) (float) getRow (n).depth.getValue());
            repaint();
        };
        depth.onDoubleClick = [this, n] { openDepthEditor (n); };
        addAndMakeVisible (depth);

        row->direction.direction = slot.direction;
        row->direction.setTitle ("lfo " + juce::String (n) + " direction");
        row->direction.onDirectionChange = [this, &ids] (ModDirection direction) { write (ids.dir, (int) direction); };
        addAndMakeVisible (row->direction);
    }

    setSize (width, height);
    startTimer (33);
}

ModAssignPopup::~ModAssignPopup()
{
    stopTimer();

    // A press outside the popup closes it inside that press, before an open depth field hears of the press: the
    // field is finished here as the press would have finished it, with its depth applied.
    const auto closedByAPress = juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;

    for (auto& row : rows)
    {
        if (auto* field = row->valueEditor.get(); field != nullptr && closedByAPress)
            field->commitAndFinish();

        row->valueEditor.release();
        row->depth.setLookAndFeel (nullptr);
    }
}

const ModTarget& ModAssignPopup::target() const
{
    return modTargets()[(size_t) juce::jmax (0, targetIndex)];
}

void ModAssignPopup::write (const juce::Identifier& property, const juce::var& value)
{
    writeState (context, [&] (auto& state)
    {
        getOrCreateModMatrix (state).setProperty (property, value, context.undoManager);
    });
}

// A double-click on a depth's percentage opens the same field as one on its slider.
void ModAssignPopup::mouseDoubleClick (const juce::MouseEvent& event)
{
    for (int n = 1; n <= (int) rows.size(); ++n)
        if (getRow (n).percentArea.contains (event.getPosition()))
            openDepthEditor (n);
}

void ModAssignPopup::openDepthEditor (int n)
{
    auto& row = getRow (n);
    row.valueEditor.open (*this, row.depth.getBounds(), row.depth, juce::String (percentOf (row.depth.getValue())),
                          InlineValueEditor::readsNumbersIn ("%", 100.0), [this] { repaint(); });
    repaint();
}

void ModAssignPopup::timerCallback()
{
    if (! isShowing())
        return;

    const auto slots = readState (context, [this] (const auto& state) { return readModSlots (state, target()); });

    for (int n = 1; n <= numLfos; ++n)
    {
        auto& row = getRow (n);
        const auto& slot = slots[(size_t) n - 1];

        if (row.toggle.getToggleState() != slot.enabled)
            row.toggle.setToggleState (slot.enabled, juce::dontSendNotification);

        if (! row.valueEditor.isOpen() && ! juce::approximatelyEqual ((float) row.depth.getValue(), slot.depth))
            row.depth.setValue (juce::jlimit (0.0, 1.0, (double) slot.depth), juce::dontSendNotification);

        if (row.direction.direction != slot.direction)
        {
            row.direction.direction = slot.direction;
            row.direction.repaint();
        }
    }

    repaint();
}

void ModAssignPopup::resized()
{
    auto area = getLocalBounds().reduced (margin);
    titleArea = area.removeFromTop (titleHeight);

    for (auto& row : rows)
    {
        auto strip = area.removeFromTop (rowHeight);
        row->toggle.setBounds (strip.removeFromLeft (toggleWidth));
        strip.removeFromLeft (gap);
        row->labelArea = strip.removeFromLeft (labelWidth);
        strip.removeFromLeft (gap);

        const auto directionColumn = strip.removeFromRight (directionWidth);
        row->direction.setBounds (directionColumn.reduced (0, 5));
        strip.removeFromRight (gap);
        row->percentArea = strip.removeFromRight (percentWidth);
        strip.removeFromRight (gap);
        row->depth.setBounds (strip);

        if (auto* field = row->valueEditor.get())
            field->setBounds (strip);
    }
}

void ModAssignPopup::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (fg (0.5f));
    g.setFont (uiFont (11.0f));
    g.drawText (label, titleArea, juce::Justification::centredLeft, true);

    for (int n = 1; n <= numLfos; ++n)
    {
        auto& row = getRow (n);

        g.setColour (fg (1.0f));
        g.setFont (uiFont (12.0f));
        g.drawText (juce::String (n), row.labelArea, juce::Justification::centredLeft, true);

        if (row.valueEditor.isOpen())
            continue;

        const auto depth = row.depth.getValue();
        g.setColour (fg (0.5f));
        g.setFont (uiFont (11.0f));
        g.drawText (juce::String (percentOf (depth)) + "%", row.percentArea, juce::Justification::centredRight, true);

        if (! row.toggle.getToggleState())
            continue;

        // How far the LFO pushes on this assignment's own scale: the magnitude only, without the LFO's Depth.
        const auto v = currentLfoValue (context, n);
        const auto push = row.direction.direction == (int) ModDirection::Bipolar ? std::abs (v) * (float) depth
                                                                                 : (v + 1.0f) * 0.5f * (float) depth;
        const auto k = juce::jlimit (0.0f, 1.0f, std::isfinite (push) ? push : 0.0f);
        const auto track = row.depth.getLookAndFeel().getSliderLayout (row.depth).sliderBounds.toFloat();

        g.setColour (fg (1.0f));
        g.fillEllipse ((float) row.depth.getX() + track.getX() + k * juce::jmax (track.getWidth() - 3.0f, 0.0f),
                       (float) row.depth.getY() + track.getY() + track.getHeight() * 0.5f - 1.5f, 3.0f, 3.0f);
    }
}
