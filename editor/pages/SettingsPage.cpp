#include "editor/pages/SettingsPage.h"

#include "editor/look/MakerLinks.h"
#include "editor/look/PageGeometry.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"
#include "editor/look/UiScale.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/controls/ButtonRow.h"
#include "editor/controls/RowGeometry.h"
#include "presets/GlobalSettings.h"

namespace
{
    // The page offers a narrower range than dragging the window corner does: sizes past 200 % are for the
    // occasional large screen, not a default for every project.
    constexpr double smallestWindowSize = UiScale::minimumPercent;
    constexpr double largestWindowSize = 200.0;

    constexpr int buttonStripHeight = 24;
    constexpr int titleGap = 24;          // above "startup", and above the badge
    constexpr int sectionGap = 12;        // between the two settings
    constexpr int footerHeight = 52;
    constexpr int versionLineHeight = 25;
    constexpr int largestBadge = 100;
    constexpr int badgeDropLimit = 52;    // how far below the middle of its space the badge may sit

    // The settings file may hold anything another program (or a hand) put there: what is not a number shows as
    // the default, so nothing non-finite reaches a slider or the graphics.
    double windowSizeToShow (double stored)
    {
        return std::isfinite (stored) ? juce::jlimit (smallestWindowSize, largestWindowSize, stored)
                                      : GlobalSettingsDefaults::windowSizePercent;
    }

    double toSliderValue (bool on) { return on ? 1.0 : 0.0; }
    bool isOn (double sliderValue) { return sliderValue >= 0.5; }

    juce::String formatWindowSize (double percent)
    {
        return juce::String ((int) windowSizeToShow (percent)) + "%";
    }

    juce::String formatOnOff (double sliderValue)
    {
        return isOn (sliderValue) ? "on" : "off";
    }

    void configure (GestureSlider& slider, const juce::String& title, double minimum, double maximum, double resetValue,
                    std::function<juce::String (double)> format)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (minimum, maximum, 1.0);
        slider.resetValue = resetValue;
        slider.setLookAndFeel (&getVantaroLookAndFeel());
        slider.setTitle (title);
        slider.textFromValueFunction = std::move (format);   // screen readers read the value as the page shows it
    }

    // A settings row uses the columns of the FX page's value rows, the modulation square's column left empty, so
    // the settings line up with the controls a user already knows.
    void layoutRow (juce::Rectangle<int> row, GestureSlider& slider, juce::Rectangle<int>& labelArea, juce::Rectangle<int>& valueArea)
    {
        const auto columns = RowGeometry::columnsFor (row.getWidth(), row.getHeight());
        const auto origin = row.getPosition();

        labelArea = columns.label + origin;
        valueArea = columns.valueText + origin;
        slider.setBounds (columns.control.reduced (0, RowGeometry::sliderInset) + origin);
    }
}

SettingsPage::SettingsPage()
{
    addAndMakeVisible (header);
    forwardHeaderActions (header, *this);

    configure (windowSizeSlider, "window size", smallestWindowSize, largestWindowSize,
               GlobalSettingsDefaults::windowSizePercent, formatWindowSize);
    configure (stfuOnLoadSlider, "stfu on load", 0.0, 1.0, toSliderValue (GlobalSettingsDefaults::stfuOnLoad), formatOnOff);

    windowSizeSlider.onValueChange = [this] { edit(); };
    stfuOnLoadSlider.onValueChange = [this] { edit(); };
    windowSizeSlider.onDoubleClick = [this] { openValueEditor(); };

    saveButton.onClick = [this] { save(); };
    resetButton.onClick = [this] { reset(); };

    loadFromSettingsFile();

    for (auto* child : std::initializer_list<juce::Component*> { &saveButton, &resetButton, &windowSizeSlider,
                                                                 &stfuOnLoadSlider, &badge })
        addAndMakeVisible (child);
}

SettingsPage::~SettingsPage()
{
    valueEditor.release();
    windowSizeSlider.setLookAndFeel (nullptr);
    stfuOnLoadSlider.setLookAndFeel (nullptr);
}

void SettingsPage::loadFromSettingsFile()
{
    windowSizeSlider.setValue (windowSizeToShow (readWindowSizeGlobal()), juce::dontSendNotification);
    stfuOnLoadSlider.setValue (toSliderValue (readStfuOnLoadGlobal()), juce::dontSendNotification);
}

void SettingsPage::edit()
{
    edited = true;
    lastSave = SaveResult::none;
    repaint();
}

void SettingsPage::save()
{
    const auto windowSize = windowSizeToShow (windowSizeSlider.getValue());
    const auto written = writeGlobalSettings (windowSize, isOn (stfuOnLoadSlider.getValue()));

    // Edits that could not be written stay marked as edits: leaving the page and coming back keeps them, and
    // the page says the save failed instead of pretending it worked.
    edited = ! written;
    lastSave = written ? SaveResult::saved : SaveResult::failed;

    // This window takes the size at once, saved or not: the user asked for it.
    if (onWindowScaleChosen)
        onWindowScaleChosen ((float) (windowSize / 100.0));

    repaint();
}

void SettingsPage::reset()
{
    valueEditor.release();
    windowSizeSlider.setValue (GlobalSettingsDefaults::windowSizePercent, juce::dontSendNotification);
    stfuOnLoadSlider.setValue (toSliderValue (GlobalSettingsDefaults::stfuOnLoad), juce::dontSendNotification);
    save();
}

void SettingsPage::visibilityChanged()
{
    if (! isVisible() || edited)
        return;

    valueEditor.release();
    loadFromSettingsFile();
    lastSave = SaveResult::none;
    repaint();
}

// Musicians double-click the number: its text opens the same field as a double-click on the slider.
void SettingsPage::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (windowSizeValueArea.contains (event.getPosition()))
        openValueEditor();
}

void SettingsPage::openValueEditor()
{
    if (valueEditor.isOpen())
        return;

    const auto typed = juce::String ((int) windowSizeToShow (windowSizeSlider.getValue()));
    valueEditor.open (*this, windowSizeFieldArea(), windowSizeSlider, typed, InlineValueEditor::readsNumbersIn ("%", 1.0),
                      [this] { repaint(); });
    repaint();
}

// The field covers the slider and the value, as the value rows' fields do: no press can reach the slider under
// an open field and act on the size the field is about to replace.
juce::Rectangle<int> SettingsPage::windowSizeFieldArea() const
{
    return windowSizeValueArea.withLeft (windowSizeSlider.getX());
}

juce::String SettingsPage::windowSizeText() const
{
    return formatWindowSize (windowSizeSlider.getValue());
}

juce::String SettingsPage::stfuOnLoadText() const
{
    return formatOnOff (stfuOnLoadSlider.getValue());
}

juce::String SettingsPage::saveStatusText() const
{
    switch (lastSave)
    {
        case SaveResult::saved:  return "saved";
        case SaveResult::failed: return "save failed";
        case SaveResult::none:   break;
    }

    return {};
}

void SettingsPage::resized()
{
    auto area = PageGeometry::takeHeader (getLocalBounds(), header);

    layoutButtonRow (area.removeFromTop (buttonStripHeight), { &saveButton, &resetButton });
    area.removeFromTop (titleGap);

    startupTitleArea = area.removeFromTop (PageGeometry::sectionTitleHeight);
    layoutRow (area.removeFromTop (PageGeometry::rowHeight), windowSizeSlider, windowSizeLabelArea, windowSizeValueArea);
    area.removeFromTop (sectionGap);

    presetsTitleArea = area.removeFromTop (PageGeometry::sectionTitleHeight);
    layoutRow (area.removeFromTop (PageGeometry::rowHeight), stfuOnLoadSlider, stfuOnLoadLabelArea, stfuOnLoadValueArea);

    if (auto* field = valueEditor.get())
        field->setBounds (windowSizeFieldArea());

    footerArea = area.removeFromBottom (footerHeight);
    area.removeFromTop (titleGap);

    // The badge sits low in the space above the footer, close to the version line it belongs with.
    const auto side = juce::jmin (area.getHeight(), area.getWidth(), largestBadge);
    const auto spare = area.getHeight() - side;
    badge.setBounds (area.getX() + (area.getWidth() - side) / 2,
                     area.getY() + spare / 2 + juce::jmin (spare - spare / 2, badgeDropLimit), side, side);
}

void SettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto dim = fg (0.5f);
    const auto smallFont = uiFont (11.0f);

    g.setColour (dim);
    g.setFont (smallFont);
    g.drawText ("startup", startupTitleArea, juce::Justification::centredLeft, true);
    g.drawText ("presets", presetsTitleArea, juce::Justification::centredLeft, true);

    // A failure is drawn at full strength: it is the one thing on the page that needs the user.
    g.setColour (lastSave == SaveResult::failed ? fg (1.0f) : dim);
    g.drawText (saveStatusText(), startupTitleArea.withTrimmedRight (RowGeometry::squareWidth),
                juce::Justification::centredRight, true);   // right-aligned with the values below

    g.setColour (fg (1.0f));
    g.setFont (uiFont (12.0f));
    g.drawText (windowSizeSlider.getTitle(), windowSizeLabelArea, juce::Justification::centredLeft, true);
    g.drawText (stfuOnLoadSlider.getTitle(), stfuOnLoadLabelArea, juce::Justification::centredLeft, true);

    g.setColour (dim);
    g.setFont (smallFont);

    if (! valueEditor.isOpen())
        g.drawText (windowSizeText(), windowSizeValueArea, juce::Justification::centredRight, true);

    g.drawText (stfuOnLoadText(), stfuOnLoadValueArea, juce::Justification::centredRight, true);

    auto footer = footerArea;
    g.drawText ("version " JucePlugin_VersionString, footer.removeFromTop (juce::jmin (footer.getHeight(), versionLineHeight)),
                juce::Justification::centredBottom, true);
    g.drawText (juce::URL (MakerLinks::website).getDomain(), footer, juce::Justification::centredTop, true);
}
