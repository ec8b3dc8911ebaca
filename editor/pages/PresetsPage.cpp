#include "editor/pages/PresetsPage.h"

#include "editor/look/MouseCursors.h"
#include "editor/look/PageGeometry.h"
#include "editor/look/Palette.h"
#include "editor/look/TextEntryStyle.h"
#include "editor/look/UiFont.h"
#include "editor/look/VantaroLookAndFeel.h"
#include "editor/controls/ButtonRow.h"
#include "editor/controls/TypedFieldFocus.h"
#include "platform/Platform.h"

namespace
{
    constexpr int actionRowHeight = 24;
    constexpr int listGap = 24;
    constexpr int maxNameLength = 64;

    // Why delete does nothing: every factory preset is a base preset, and so is the library's own "Init".
    const char* cannotDeleteText (bool hasCurrentPreset)
    {
        return hasCurrentPreset ? "base presets cannot be deleted" : "no preset selected: nothing to delete";
    }
}

PresetsPage::PresetsPage (PresetManager& presets) : library (presets)
{
    forwardHeaderActions (header, *this);
    addAndMakeVisible (header);

    list.setModel (this);
    list.setRowHeight (PageGeometry::rowHeight);
    list.setLookAndFeel (&getVantaroLookAndFeel());
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getViewport()->setScrollBarThickness (6);
    list.getVerticalScrollBar().setMouseCursor (juce::MouseCursor::NormalCursor);
    list.addMouseListener (this, true);
    list.setTitle ("presets");
    addAndMakeVisible (list);

    saveAsButton.onClick = [this] { beginNameEntry (saveAsMode); };
    renameButton.onClick = [this] { beginNameEntry (renameMode); };
    deleteButton.onClick = [this] { deleteCurrent(); };
    folderButton.onClick = [this] { openFolder(); };
    factoryButton.onClick = [this] { restoreFactoryPresets(); };

    for (auto* button : { &saveAsButton, &renameButton, &deleteButton, &folderButton, &factoryButton })
        addAndMakeVisible (button);

    applyTextEntryStyle (nameField);
    nameField.setInputRestrictions (maxNameLength);
    nameField.setTitle ("preset name");
    nameField.onReturnKey = [this] { commitNameEntry(); };
    nameField.onEscapeKey = [this] { cancelNameEntry(); };
    nameField.onFocusLost = [this]
    {
        if (! TypedFieldFocus::focusLossKeepsFieldOpen (nameField))
            cancelNameEntry();
    };
    nameFieldPresses.onPressOutside = [this] { cancelNameEntry(); };
    addChildComponent (nameField);

    refreshList();
    header.getPresetButton().setPresetList (library.getPresetNames(), library.getCurrentIndex(), library.isModified());
}

PresetsPage::~PresetsPage()
{
    list.removeMouseListener (this);
    list.setModel (nullptr);
    list.setLookAndFeel (nullptr);
}

void PresetsPage::refreshList()
{
    if (hoveredRow >= getNumRows())
        hoveredRow = -1;

    list.updateContent();
    list.selectRow (library.getCurrentIndex(), false, true);

    // Under no preset (its preset deleted, the edits kept) there is nothing to rename or delete. Delete stays
    // clickable while it can do nothing, so that a press can say why instead of passing in silence.
    const auto hasCurrent = library.hasCurrentPreset();
    const auto canDelete = hasCurrent && ! library.getPreset (library.getCurrentIndex()).isBase;
    deleteButton.setAvailable (canDelete);
    deleteButton.setDescription (canDelete ? juce::String() : juce::String (cannotDeleteText (hasCurrent)));
    renameButton.setEnabled (hasCurrent);
    repaint();
}

void PresetsPage::showStatus (const juce::String& text)
{
    statusText = text;
    repaint (statusArea);
}

void PresetsPage::beginNameEntry (int mode)
{
    editMode = mode;
    editingName = true;
    showStatus ({});

    const auto current = library.getCurrentIndex();
    const auto text = mode == renameMode && juce::isPositiveAndBelow (current, library.getNumPresets())
                          ? library.getPreset (current).name
                          : juce::String();
    nameField.setText (text, false);
    nameFieldPresses.start();
    nameFieldKeeper.start();
    nameField.setVisible (true);
    nameField.toFront (false);

    if (nameField.isShowing())
        nameField.grabKeyboardFocus();
}

void PresetsPage::commitNameEntry()
{
    if (! editingName)
        return;

    const auto text = nameField.getText().trim();
    editingName = false;
    nameFieldPresses.stop();
    nameFieldKeeper.stop();
    nameField.setVisible (false);

    if (text.isEmpty())
        return;

    if (! PresetManager::isUsablePresetName (PresetManager::cleanPresetName (text)))
    {
        showStatus ("\"" + text + "\" cannot be a preset name");
        return;
    }

    const auto done = editMode == renameMode ? library.renamePreset (library.getCurrentIndex(), text)
                                         : library.savePresetAs (text);

    showStatus (done ? juce::String() : (editMode == renameMode ? "rename failed: nothing changed" : "save failed: nothing written"));
}

void PresetsPage::cancelNameEntry()
{
    editingName = false;
    nameFieldPresses.stop();
    nameFieldKeeper.stop();
    nameField.setVisible (false);
}

void PresetsPage::deleteCurrent()
{
    const auto current = library.getCurrentIndex();

    if (! library.hasCurrentPreset() || library.getPreset (current).isBase)
    {
        showStatus (cannotDeleteText (library.hasCurrentPreset()));
        return;
    }

    if (const auto deleted = library.deletePreset (current); deleted.failed())
    {
        showStatus ("delete failed (" + deleted.getErrorMessage() + "): nothing changed");
        return;
    }

    // The library kept unsaved edits under no preset: loading the first preset would throw them away.
    if (! library.hasCurrentPreset())
    {
        showStatus ("deleted: your edits stay, unsaved");
        return;
    }

    showStatus ({});
    library.loadPreset (0);
}

void PresetsPage::openFolder()
{
    const auto folder = PresetManager::getPresetFolder();

    if (! folder.exists())
        folder.createDirectory();

    // Only ever a folder: if the location names a program or a document, nothing is opened or run. The file
    // browser's own answer may come seconds later, when this page may be gone.
    const auto showFailure = [] (PresetsPage& page, const juce::Result& result)
    {
        page.showStatus ("could not open folder: " + result.getErrorMessage());
    };

    const auto opened = platform::openFolder (folder, [page = juce::Component::SafePointer<PresetsPage> (this), showFailure] (juce::Result late)
    {
        if (auto* alive = page.getComponent())
            showFailure (*alive, late);
    });

    if (opened.failed())
        showFailure (*this, opened);
    else
        showStatus ({});
}

void PresetsPage::restoreFactoryPresets()
{
    // Nothing to confirm: only names that are free are written, so no file of the user's can be lost.
    const auto restored = library.restoreFactoryPresets();
    showStatus (restored > 0 ? "restored " + juce::String (restored) + (restored == 1 ? " factory preset" : " factory presets") : "no factory preset missing");
}

void PresetsPage::resized()
{
    auto area = PageGeometry::takeHeader (getLocalBounds(), header);

    const auto actionRow = area.removeFromTop (actionRowHeight);
    layoutButtonRow (actionRow, { &saveAsButton, &renameButton, &deleteButton, &folderButton, &factoryButton });
    nameField.setBounds (actionRow);

    statusArea = area.removeFromTop (listGap);
    list.setBounds (area);
}

void PresetsPage::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (statusText.isNotEmpty())
    {
        g.setColour (fg (1.0f));
        g.setFont (uiFont (11.0f));
        g.drawText (statusText, statusArea, juce::Justification::centredLeft, true);
    }
}

int PresetsPage::getNumRows()
{
    return library.getNumPresets();
}

void PresetsPage::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, getNumRows()))
        return;

    g.setColour (fg (0.5f));
    g.drawLine (0.0f, (float) height - 0.5f, (float) width, (float) height - 0.5f, 1.0f);

    g.setColour (fg (row == hoveredRow ? 1.0f : 0.5f));
    g.setFont (uiFont (12.0f));
    g.drawText (library.getPreset (row).name, 2, 0, juce::jmax (0, width - 4), juce::jmax (0, height),
                juce::Justification::centredLeft, true);
}

void PresetsPage::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // Only the primary button loads: a right-click (a context-menu habit) must not replace the user's state.
    if (! event.mods.isLeftButtonDown())
        return;

    if (editingName)
        cancelNameEntry();

    loadRow (row);
}

void PresetsPage::loadRow (int row)
{
    const auto name = library.getPreset (row).name;

    // A file removed outside the plug-in has already left the list when this returns (the library rescans and
    // reports the change); the page says what happened to the row that was clicked.
    switch (library.loadPreset (row))
    {
        case PresetManager::LoadResult::loaded:       showStatus ({}); break;
        case PresetManager::LoadResult::fileGone:     showStatus ("\"" + name + "\" is no longer in the preset folder"); break;
        case PresetManager::LoadResult::unreadable:   showStatus ("\"" + name + "\" cannot be read: nothing changed"); break;
        case PresetManager::LoadResult::noSuchPreset: break;
    }
}

void PresetsPage::updateHover (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (&list).getPosition();
    const auto row = list.getRowContainingPosition (position.x, position.y);

    if (row != hoveredRow)
    {
        const auto previous = hoveredRow;
        hoveredRow = row;
        list.setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

        if (previous >= 0)
            list.repaintRow (previous);

        if (row >= 0)
            list.repaintRow (row);
    }

    applyCursorToDescendants (list, list.getMouseCursor());
}
