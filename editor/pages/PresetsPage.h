#pragma once

#include "editor/controls/Header.h"
#include "editor/controls/OutsidePressWatcher.h"
#include "editor/controls/TypedFieldFocus.h"
#include "editor/controls/SegmentButton.h"
#include "presets/PresetManager.h"

// Every preset of the library in a list (a left click loads one), and the actions save as, rename, delete,
// folder and factory (the factory presets that are missing written back). Names are typed into a field over the action row. What went wrong (a name that cannot be a file, a
// folder that cannot be written, a file that cannot be moved to the trash, a folder the system cannot show, a
// base preset that cannot be deleted, a preset whose file was removed or damaged outside the plug-in) is said on
// the page, and then nothing has changed but the list.
class PresetsPage final : public juce::Component, public PageNavigation, private juce::ListBoxModel
{
public:
    explicit PresetsPage (PresetManager& library);
    ~PresetsPage() override;

    enum EditMode { saveAsMode = 0, renameMode = 1 };

    void refreshList();
    void beginNameEntry (int mode);
    void commitNameEntry();
    void cancelNameEntry();
    void deleteCurrent();
    void openFolder();
    void restoreFactoryPresets();
    void loadRow (int row);

    bool isEditingName() const noexcept { return editingName; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    int getHoveredRow() const noexcept { return hoveredRow; }

    Header& getHeader() noexcept { return header; }
    juce::ListBox& getList() noexcept { return list; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    SegmentButton& getSaveAsButton() noexcept { return saveAsButton; }
    SegmentButton& getRenameButton() noexcept { return renameButton; }
    SegmentButton& getDeleteButton() noexcept { return deleteButton; }
    SegmentButton& getFolderButton() noexcept { return folderButton; }
    SegmentButton& getFactoryButton() noexcept { return factoryButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override  { updateHover (e); }
    void mouseEnter (const juce::MouseEvent& e) override { updateHover (e); }
    void mouseExit (const juce::MouseEvent& e) override  { updateHover (e); }
    void mouseDrag (const juce::MouseEvent& e) override  { updateHover (e); }

    // The list's rows, as the list asks for them.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    void updateHover (const juce::MouseEvent& e);
    void showStatus (const juce::String& text);

    PresetManager& library;
    Header header { Page::presets };
    juce::ListBox list;
    SegmentButton saveAsButton { "save as" }, renameButton { "rename" }, deleteButton { "delete" }, folderButton { "folder" };
    SegmentButton factoryButton { "factory" }; // writes back the factory presets that are missing, overwriting none
    juce::TextEditor nameField;
    OutsidePressWatcher nameFieldPresses { nameField };   // any press elsewhere cancels, as Escape does
    TypedFieldFocus::KeyboardKeeper nameFieldKeeper { nameField, TypedFieldFocus::fieldKeepsKeyboardMilliseconds };
    int editMode = saveAsMode;
    bool editingName = false;
    int hoveredRow = -1;
    juce::String statusText;
    juce::Rectangle<int> statusArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsPage)
};
