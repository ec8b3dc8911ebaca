// Renders a page of the Vantaro editor to a PNG, headless: the editor is built on a processor in this process
// (a fresh one, or one restored from a preset or a saved project chunk), scaled as a host would scale it, and
// painted into an image.
//
//   vantaro-snapshot <output.png> [--page fx|modulation|presets|settings] [--scale 100]
//                    [--preset file.vantaro] [--state chunk.bin] [--preset-menu] [--popup parameterId]
//
// --preset-menu opens the header's preset menu over the page, as a click would; that needs a display (the
// menu is a window of its own), for example xvfb-run.

#include "editor/VantaroAudioProcessorEditor.h"
#include "editor/modulation/ModAssignSquare.h"
#include "presets/StorageLocations.h"
#include "processor/VantaroAudioProcessor.h"
#include "tools/hostkit/HeadlessDisplay.h"

#include <algorithm>
#include <iostream>

namespace
{
    // The work itself failed: an unreadable preset or state, no display for the menu, or an output
    // that cannot be written.
    constexpr int exitFailure = 1;
    // The request cannot be met as given: a bad command line, or a popup ID without a modulation
    // square.
    constexpr int exitUsage = 2;

    const char* usage =
        "usage: vantaro-snapshot <output.png> [options]\n"
        "  --page <name>           fx (default), modulation, presets or settings\n"
        "  --scale <percent>       window scale, 50 to 300 (default 100)\n"
        "  --preset <file>         show the state of a .vantaro preset\n"
        "  --state <file>          show a saved plug-in state chunk (as a host stores it)\n"
        "  --preset-menu           with the preset menu open (needs a display, e.g. xvfb-run)\n"
        "  --popup <parameterId>   with the modulation popup of that FX row open (e.g. --popup size)\n";

    // parse fills this in, and restore and run read it. An empty File or String means the option
    // was not given.
    struct Options
    {
        juce::File output, preset, state;
        Page page = Page::fx;
        double scalePercent = 100.0;
        bool presetMenu = false;
        juce::String popupParameterId;
    };

    // getChildFile keeps an absolute path as it is, so relative and absolute arguments both work.
    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Goes through the arguments once and sets error whenever it returns false. Options may stand
    // before or after the output path. A repeated option replaces the earlier value, while a
    // second plain path is refused.
    bool parse (const juce::StringArray& args, Options& options, juce::String& error)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            const auto hasValue = i + 1 < args.size();

            // Handled before the check for a missing value, because this option takes none and may
            // come last.
            if (arg == "--preset-menu")
            {
                options.presetMenu = true;
                continue;
            }

            // One check serves the options below, so each args[++i] stays inside the array.
            if (arg.startsWith ("--") && ! hasValue)
            {
                error = arg + " needs a value";
                return false;
            }

            if (arg == "--page")
            {
                const auto name = args[++i];
                // The names come from pageTabs, and the comparison is exact, so case counts.
                const auto tab = std::find_if (pageTabs.begin(), pageTabs.end(),
                                               [&name] (const PageTab& candidate) { return name == candidate.title; });

                if (tab == pageTabs.end())
                {
                    error = "unknown page '" + name + "'";
                    return false;
                }

                options.page = tab->page;
            }
            else if (arg == "--scale")
            {
                const auto text = args[++i].trim();
                options.scalePercent = text.getDoubleValue();

                // The character test is needed because getDoubleValue stops at the first character
                // it cannot use: "100%" would pass as 100. Empty text reads as 0 and fails the
                // range.
                if (! text.containsOnly ("0123456789.") || ! (options.scalePercent >= 50.0 && options.scalePercent <= 300.0))
                {
                    error = "--scale takes a percentage from 50 to 300";
                    return false;
                }
            }
            else if (arg == "--popup")  options.popupParameterId = args[++i];
            else if (arg == "--preset") options.preset = fileArgument (args[++i]);
            else if (arg == "--state")  options.state = fileArgument (args[++i]);
            else if (arg.startsWith ("--")) { error = "unknown option " + arg; return false; }
            else if (options.output == juce::File()) options.output = fileArgument (arg);
            else { error = "unexpected argument " + arg; return false; }
        }

        if (options.output == juce::File())
        {
            error = "no output file given";
            return false;
        }

        return true;
    }

    // With neither option the processor keeps its fresh state. With both, the preset is applied
    // first and the state chunk after it.
    bool restore (VantaroAudioProcessor& processor, const Options& options, juce::String& error)
    {
        if (options.preset != juce::File())
        {
            bool isBase = false;
            const auto state = PresetManager::readPresetFile (options.preset, isBase);

            if (! state.isValid())
            {
                error = "cannot read the preset " + options.preset.getFullPathName();
                return false;
            }

            processor.applyState (state, true);
        }

        if (options.state != juce::File())
        {
            juce::MemoryBlock chunk;

            // An empty file counts as unreadable, so the processor is not handed a chunk of no
            // bytes.
            if (! options.state.loadFileAsData (chunk) || chunk.getSize() == 0)
            {
                error = "cannot read the state " + options.state.getFullPathName();
                return false;
            }

            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        return true;
    }

    // A processor scans its preset folder and writes "Init" into an empty one. Unless the caller chose a folder,
    // the tool works in a temporary one, so a build never touches the presets of whoever runs it.
    class ScratchPresetFolder
    {
    public:
        ScratchPresetFolder()
        {
            // The caller's own folder stays in use. The folder member is then left empty, which
            // tells the destructor that there is nothing to delete.
            if (juce::SystemStats::getEnvironmentVariable (StorageLocations::presetDirVariable, {}).isNotEmpty())
                return;

            // createTempFile only picks an unused path; the directory itself is made on the next
            // line.
            folder = juce::File::createTempFile ("vantaro-snapshot-presets");
            folder.createDirectory();
            // setenv copies the text, so the temporary string may go afterwards. The variable has
            // to be set before a processor is built.
            setenv (StorageLocations::presetDirVariable, folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScratchPresetFolder()
        {
            // Deletes only the folder made here, never one the caller chose.
            if (folder != juce::File())
                folder.deleteRecursively();
        }

    private:
        juce::File folder;
    };

    // The editor in a window with its preset menu open; the menu, a window of its own, is painted over the
    // editor's image where it appears on screen.
    juce::Image snapshotWithPresetMenu (VantaroAudioProcessorEditor& editor, Page page)
    {
        editor.setTopLeftPosition (100, 100);
        editor.addToDesktop (0);
        editor.setVisible (true);
        // Opened once the editor has its window, since the menu's place in the picture is worked
        // out from the screen positions of both.
        editor.getHeader (page).getPresetButton().showMenu();

        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);

            // Takes in whatever else is visible on this process's desktop, so a further menu
            // window would be painted too.
            if (window == nullptr || window == &editor || ! window->isVisible())
                continue;

            // A menu opened from scaled content is a scaled window: paint it at the size it has on screen.
            const auto scale = (float) window->getScreenBounds().getWidth() / (float) juce::jmax (1, window->getWidth());
            const auto menu = window->createComponentSnapshot (window->getLocalBounds(), true, scale);
            // Screen positions become image positions: a menu at (160, 150) and an editor at (100,
            // 100) give (60, 50). Parts beyond the editor's image are cut off.
            const auto at = window->getScreenPosition() - editor.getScreenPosition();
            juce::Graphics g (image);
            g.drawImageAt (menu, at.x, at.y);
        }

        // The menu belongs to a button inside the editor, so it is closed before the editor leaves
        // the desktop.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.removeFromDesktop();
        return image;
    }

    // Parses, restores, paints and writes, in that order, and returns the process exit code. The
    // output path is not touched until the picture is complete.
    int run (const juce::StringArray& args)
    {
        Options options;
        juce::String error;

        if (! parse (args, options, error))
        {
            std::cerr << "vantaro-snapshot: " << error << "\n" << usage;
            return exitUsage;
        }

        // Must stand before the processor, which looks for its presets in this folder. Locals are
        // destroyed in reverse order, so the folder is deleted only after the processor has gone.
        const ScratchPresetFolder presetFolder;
        VantaroAudioProcessor processor;

        if (! restore (processor, options, error))
        {
            std::cerr << "vantaro-snapshot: " << error << "\n";
            return exitFailure;
        }

        // Declared outside the block so that the picture outlives the editor.
        juce::Image image;
        {
            // The editor lives on the stack and must go before its processor. JUCE expects
            // editorBeingDeleted before an editor's destructor runs, so each way out of this block
            // calls it, the early returns included.
            VantaroAudioProcessorEditor editor (processor);
            editor.setUiScale ((float) (options.scalePercent / 100.0));
            editor.showPage (options.page);

            if (options.popupParameterId.isNotEmpty())
            {
                // Null covers both an ID without a component and a component of another type.
                auto* square = dynamic_cast<ModAssignSquare*> (editor.getFxPage().getAssignSquareFor (options.popupParameterId));

                if (square == nullptr)
                {
                    std::cerr << "vantaro-snapshot: no modulation square for '" << options.popupParameterId << "'\n";
                    processor.editorBeingDeleted (&editor);
                    return exitUsage;
                }

                // The square sits on the FX page, so that page is shown even if --page named
                // another.
                editor.showPage (Page::fx);
                square->openPopup();
            }

            if (options.presetMenu)
            {
                // Checked before the editor is put on the desktop, which needs a real display.
                if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                {
                    std::cerr << "vantaro-snapshot: --preset-menu needs a display\n";
                    processor.editorBeingDeleted (&editor);
                    return exitFailure;
                }

                image = snapshotWithPresetMenu (editor, options.page);
            }
            else
            {
                // Paints straight into an image, so no window is opened. The scale of 1 adds
                // nothing to the one set by setUiScale.
                image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            }

            processor.editorBeingDeleted (&editor);
        }

        options.output.getParentDirectory().createDirectory();
        // FileOutputStream writes at the end of an existing file, so without this the new PNG
        // would follow the old bytes.
        options.output.deleteFile();
        juce::FileOutputStream stream (options.output);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "vantaro-snapshot: cannot write " << options.output.getFullPathName() << "\n";
            return exitFailure;
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    prepareHeadlessDisplay();
    // Has to outlive run, because the editor and its menu need JUCE's message manager until they
    // are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    // Starts at 1 to leave out the program's name. Reading the arguments as UTF-8 keeps accented
    // letters in paths intact.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
