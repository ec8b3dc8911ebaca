#pragma once

#include "editor/controls/CoffeeLink.h"
#include "editor/controls/GestureSlider.h"
#include "editor/controls/Header.h"
#include "editor/controls/InlineValueEditor.h"
#include "editor/controls/SegmentButton.h"

#include <functional>

// The per-user preferences of the settings file: the window size a project without a size of its own opens
// at, and whether loading a preset clears the memory. Edits stay on the page until "save" writes them (and
// rescales this window); "reset" writes the defaults at once. Showing the page re-reads the file unless it
// holds unsaved edits, so what another instance saved appears here. Below: the version, the maker's address
// and the donation badge.
class SettingsPage final : public juce::Component, public PageNavigation
{
public:
    SettingsPage();
    ~SettingsPage() override;

    // Rescales the editor window; 1.0 is 100 %.
    std::function<void (float scale)> onWindowScaleChosen;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    void save();
    void reset();

    // Opens the typed-value field over the window size's value; does nothing while one is open.
    void openValueEditor();
    InlineValueEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    // The values as the page shows them: "150%", "on".
    juce::String windowSizeText() const;
    juce::String stfuOnLoadText() const;

    // What the last save did, shown beside the "startup" title until the next edit: "saved", "save failed",
    // or nothing.
    juce::String saveStatusText() const;

    bool hasUnsavedEdits() const noexcept { return edited; }

    Header& getHeader() noexcept { return header; }
    SegmentButton& getSaveButton() noexcept { return saveButton; }
    SegmentButton& getResetButton() noexcept { return resetButton; }
    GestureSlider& getWindowSizeSlider() noexcept { return windowSizeSlider; }
    GestureSlider& getStfuOnLoadSlider() noexcept { return stfuOnLoadSlider; }
    CoffeeLink& getBadge() noexcept { return badge; }

private:
    void loadFromSettingsFile();
    void edit();
    juce::Rectangle<int> windowSizeFieldArea() const;

    Header header { Page::settings };
    SegmentButton saveButton { "save" };
    SegmentButton resetButton { "reset" };
    GestureSlider windowSizeSlider, stfuOnLoadSlider;
    ValueEditorSlot valueEditor;
    CoffeeLink badge;

    enum class SaveResult { none, saved, failed };

    bool edited = false;
    SaveResult lastSave = SaveResult::none;

    juce::Rectangle<int> startupTitleArea, windowSizeLabelArea, windowSizeValueArea;
    juce::Rectangle<int> presetsTitleArea, stfuOnLoadLabelArea, stfuOnLoadValueArea, footerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPage)
};
