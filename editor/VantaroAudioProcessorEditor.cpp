#include "editor/VantaroAudioProcessorEditor.h"

#include "editor/look/PageGeometry.h"
#include "editor/look/Palette.h"
#include "editor/look/UiScale.h"
#include "editor/modulation/LfoLiveState.h"
#include "editor/modulation/ModAssignSquare.h"
#include "presets/GlobalSettings.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <algorithm>

VantaroAudioProcessorEditor::VantaroAudioProcessorEditor (VantaroAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      vantaroProcessor (p),
      modulationContext { p.apvts, &p.undoManager, &p.getStateLock(),
                          [this] (const juce::String& parameterId, const juce::String& label)
                          { return std::make_unique<ModAssignSquare> (modulationContext, parameterId, label); },
                          [this] (int lfoNumber) { return currentLfoValue (modulationContext, lfoNumber); } },
      fxPage (p.apvts, &modulationContext),
      modulationPage (p.apvts, modulationContext),
      presetsPage (p.presetManager)
{
    addAndMakeVisible (contentComponent);
    contentComponent.addMouseListener (&focusAfterClick, true);
    addChildComponent (dismissArea);
    dismissArea.setAlwaysOnTop (true);   // the framework's resize corner is always on top: the area must cover it too
    dismissArea.onDismiss = [this] { closePopup(); };

    addPage (Page::fx, fxPage);
    addPage (Page::modulation, modulationPage);
    addPage (Page::presets, presetsPage);
    addPage (Page::settings, settingsPage);
    jassert (std::all_of (pageSlots.begin(), pageSlots.end(), [] (const PageSlot& slot) { return slot.component != nullptr; }));

    // The library may report a change from a host's thread (a restore or a save): the displays are always
    // refreshed on the message thread, and never once this editor is gone.
    std::function<void()> refreshOnMessageThread = [weakToken = std::weak_ptr<int> (aliveToken), this]
    {
        const auto refreshIfAlive = [weakToken, this]
        {
            if (weakToken.lock() != nullptr)
                refreshPresetDisplays();
        };

        if (juce::MessageManager::existsAndIsCurrentThread())
            refreshIfAlive();
        else
            juce::MessageManager::callAsync (refreshIfAlive);
    };

    // A host's thread calls it under the state lock, perhaps the previous editor's at this very moment.
    {
        const juce::ScopedLock lock (vantaroProcessor.getStateLock());
        vantaroProcessor.presetManager.onPresetStateChanged = std::move (refreshOnMessageThread);
    }

    refreshPresetDisplays();
    setWantsKeyboardFocus (true);

    fxPage.onStfu = [this] { vantaroProcessor.clearRequested.exchange (true); };
    settingsPage.onWindowScaleChosen = [this] (float scale) { setUiScale (scale); };

    showPage (homePage);

    using namespace PageGeometry;
    constrainer.setFixedAspectRatio ((double) width / (double) height);
    constrainer.setSizeLimits (juce::roundToInt (width * UiScale::minimumPercent / 100.0),
                               juce::roundToInt (height * UiScale::minimumPercent / 100.0),
                               juce::roundToInt (width * UiScale::maximumPercent / 100.0),
                               juce::roundToInt (height * UiScale::maximumPercent / 100.0));
    setConstrainer (&constrainer);
    setResizable (true, true);

    const auto storedScale = readState (modulationContext, [] (const auto& parameters) { return parameters.state[StateIds::uiScalePercent]; });
    const auto storedPercent = ! storedScale.isVoid() ? (double) storedScale : readWindowSizeGlobal();

    setUiScale ((float) (UiScale::sanitisePercent (storedPercent) / 100.0));

    // The LV2 wrapper leaves our window's size to us, whatever box the host puts it in.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        boxFollower.start();
}

VantaroAudioProcessorEditor::~VantaroAudioProcessorEditor()
{
    aliveToken.reset();
    closePopup();
    contentComponent.removeMouseListener (&focusAfterClick);
    setConstrainer (nullptr);
}

void VantaroAudioProcessorEditor::setUiScale (float scale)
{
    setSize (juce::roundToInt (PageGeometry::width * scale), juce::roundToInt (PageGeometry::height * scale));
}

template <typename PageComponent>
void VantaroAudioProcessorEditor::addPage (Page page, PageComponent& component)
{
    const auto index = static_cast<std::size_t> (page);
    jassert (index < pageCount && pageSlots[index].component == nullptr);   // a page without a row in pageTabs, or added twice

    if (index >= pageCount)
        return;

    pageSlots[index] = { &component, &component.getHeader() };
    contentComponent.addChildComponent (component);
    component.onShowPage = [this] (Page shown) { showPage (shown); };
    component.onPresetChosen = [&presets = vantaroProcessor.presetManager] (int preset) { presets.loadPreset (preset); };
}

VantaroAudioProcessorEditor::PageSlot& VantaroAudioProcessorEditor::slotOf (Page page)
{
    const auto index = static_cast<std::size_t> (page);
    jassert (index < pageCount);
    return pageSlots[juce::jmin (index, pageCount - 1)];
}

juce::Component& VantaroAudioProcessorEditor::getPage (Page page)
{
    return *slotOf (page).component;
}

Header& VantaroAudioProcessorEditor::getHeader (Page page)
{
    return *slotOf (page).header;
}

void VantaroAudioProcessorEditor::showPage (Page page)
{
    // Pages are hidden and shown in the order of their values, as they always were: hiding the page that holds
    // the focus hands it to the content, which passes it to the first control of a page already visible.
    auto& shown = getPage (page);

    for (auto& slot : pageSlots)
        slot.component->setVisible (slot.component == &shown);
}

void VantaroAudioProcessorEditor::refreshPresetDisplays()
{
    auto& presets = vantaroProcessor.presetManager;
    const auto names = presets.getPresetNames();

    for (auto& slot : pageSlots)
        slot.header->getPresetButton().setPresetList (names, presets.getCurrentIndex(), presets.isModified());

    presetsPage.refreshList();
}

void VantaroAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (fg (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), 6.0f, 1.0f);
}

void VantaroAudioProcessorEditor::resized()
{
    closePopup();

    using namespace PageGeometry;
    const auto scale = juce::jmin ((float) getHeight() / (float) height, (float) getWidth() / (float) width);

    // A host may size the window to nothing (some do on minimise): that must neither reach the project nor
    // leave the content with a degenerate transform.
    if (! std::isfinite (scale) || scale < (float) (UiScale::minimumPercent / 100.0))
        return;

    {
        const juce::ScopedLock lock (vantaroProcessor.getStateLock());
        vantaroProcessor.apvts.state.setProperty (StateIds::uiScalePercent, (double) scale * 100.0, nullptr);
    }

    // A host may give the window other proportions than ours: the content sits in the middle of it, on the
    // editor's own background, never cut off at an edge.
    const auto left = juce::jmax (0.0f, ((float) getWidth() - (float) width * scale) * 0.5f);
    const auto top = juce::jmax (0.0f, ((float) getHeight() - (float) height * scale) * 0.5f);

    contentComponent.setBounds (0, 0, width, height);
    contentComponent.setTransform (juce::AffineTransform::scale (scale).translated (std::floor (left), std::floor (top)));

    for (auto* page : contentComponent.getChildren())
        if (page != popup.get())
            page->setBounds (0, 0, width, height);
}

bool VantaroAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    const auto mods = key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr auto ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;

    if (TypedFieldFocus::passKeyToOpenField (*this, key))
        return true;

    if (key == juce::KeyPress::escapeKey && popup != nullptr)
    {
        closePopup();
        return true;
    }

    if (code == 'Z' && mods == ctrl)
    {
        vantaroProcessor.undo();
        return true;
    }

    if ((code == 'Z' && mods == ctrlShift) || (code == 'Y' && mods == ctrl))
    {
        vantaroProcessor.redo();
        return true;
    }

    // Keys the open popup's own field did not take stop here: the controls under the popup must not change
    // while the user looks at it.
    return popup != nullptr;
}

void VantaroAudioProcessorEditor::focusGained (FocusChangeType)
{
    TypedFieldFocus::handToOpenField (*this);
}

void VantaroAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // The framework may hand the returning focus to another of our components than the editor (the first that
    // takes keys, when it remembered none).
    if (hasKeyboardFocus (true))
        TypedFieldFocus::handToOpenField (*this);
}

void VantaroAudioProcessorEditor::showPopup (std::unique_ptr<juce::Component> newPopup)
{
    auto previous = std::move (popup);
    popup = std::move (newPopup);

    if (popup == nullptr)
    {
        closePopup();
        return;
    }

    dismissArea.setPopup (popup.get());
    dismissArea.setBounds (getLocalBounds());
    dismissArea.setVisible (true);
    dismissArea.toFront (false);

    // A page control that held the focus would still take the arrow keys under the popup.
    if (isShowing())
        grabKeyboardFocus();
}

void VantaroAudioProcessorEditor::closePopup()
{
    dismissArea.setVisible (false);
    dismissArea.setPopup (nullptr);
    popup.reset();
}
