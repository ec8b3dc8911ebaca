#pragma once

#include "editor/EmbeddedBoxFollower.h"
#include "editor/FocusAfterClick.h"
#include "editor/HostSizeConstrainer.h"
#include "editor/controls/TypedFieldFocus.h"
#include "editor/controls/Page.h"
#include "editor/pages/FXPage.h"
#include "editor/pages/PresetsPage.h"
#include "editor/pages/SettingsPage.h"
#include "editor/pages/ModulationPage.h"
#include "editor/modulation/PopupDismissArea.h"
#include "editor/modulation/ModPopupHost.h"
#include "editor/modulation/ModulationContext.h"
#include "platform/Platform.h"

#include <array>
#include <memory>

class VantaroAudioProcessor;

// The plug-in window: its pages laid out in a fixed 360 x 488 space that is scaled as a whole to the window.
// It keeps the scale in the project, routes page changes and preset choices, forwards undo keys to the
// processor and holds the modulation popup. Message thread only.
class VantaroAudioProcessorEditor final : public juce::AudioProcessorEditor, public ModPopupHost
{
public:
    explicit VantaroAudioProcessorEditor (VantaroAudioProcessor&);
    ~VantaroAudioProcessorEditor() override;

    void setUiScale (float scale);
    void showPage (Page page);
    void refreshPresetDisplays();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    juce::Component& getPopupParent() override { return contentComponent; }
    void showPopup (std::unique_ptr<juce::Component> newPopup) override;
    void closePopup() override;

    juce::Component& getContentComponent() noexcept { return contentComponent; }
    FXPage& getFxPage() noexcept { return fxPage; }
    ModulationPage& getModulationPage() noexcept { return modulationPage; }
    SettingsPage& getSettingsPage() noexcept { return settingsPage; }
    PresetsPage& getPresetsPage() noexcept { return presetsPage; }
    juce::Component& getPage (Page page);
    Header& getHeader (Page page);
    bool hasPopup() const noexcept { return popup != nullptr; }
    juce::Component* getPopup() const noexcept { return popup.get(); }

private:
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);
    platform::EditorWindowSystem windowSystem;   // before any window of ours exists
    VantaroAudioProcessor& vantaroProcessor;
    ModulationContext modulationContext;
    HostSizeConstrainer constrainer;
    juce::Component contentComponent;
    FocusAfterClick focusAfterClick { *this };
    EmbeddedBoxFollower boxFollower { *this };
    PopupDismissArea dismissArea;
    std::unique_ptr<juce::Component> popup;

    FXPage fxPage;
    ModulationPage modulationPage;
    PresetsPage presetsPage;
    SettingsPage settingsPage;

    // Each page's component and header, by the page's value.
    struct PageSlot
    {
        juce::Component* component = nullptr;
        Header* header = nullptr;
    };

    std::array<PageSlot, pageCount> pageSlots;

    template <typename PageComponent>
    void addPage (Page page, PageComponent& component);
    PageSlot& slotOf (Page page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantaroAudioProcessorEditor)
};
