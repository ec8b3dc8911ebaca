#pragma once

#include "tests/realinput/ControlMap.h"
#include "tests/realinput/HostedEditorWindow.h"
#include "tests/realinput/XTestInput.h"

// One musician at the built plug-in's editor: a fresh preset folder, trash and home, the window open at a
// scale, and hands on its controls by their place in the layout. What it reads back is what the host and the
// user can see: the state chunk, the files, the pixels.
class RealInputSession
{
public:
    enum class Page { fx, modulation, presets, settings };

    // seed runs on the fresh preset folder before the plug-in is loaded (a folder a user already has).
    RealInputSession (float scale, const juce::String& pictureFolderName,
                      const std::function<void (const juce::File& presetFolder)>& seed = {});
    ~RealInputSession();

    HostedEditorWindow& window() { return *hosted; }
    XTestInput& hands() { return input; }

    // Input at places of the layout: the centre of a control, or a point.
    void click (juce::Rectangle<float> control, XTestInput::Button button = XTestInput::left);
    void click (juce::Point<float> point, XTestInput::Button button = XTestInput::left);
    void rightClick (juce::Rectangle<float> control) { click (control, XTestInput::right); }
    void doubleClick (juce::Rectangle<float> control);
    void drag (juce::Point<float> from, juce::Point<float> to);
    void key (const std::string& chord) { input.key (chord); }
    void type (const std::string& text) { input.type (text); }

    // Takes the pointer off the window, so nothing shows a hover.
    void park();
    void showPage (Page page);
    bool isShowing (Page page);

    // The point of a horizontal slider's track where a value of the given proportion sits.
    static juce::Point<float> onTrack (juce::Rectangle<float> slider, double proportion);

    double parameter (const juce::String& id) { return hosted->readParameter (id); }
    juce::var stateProperty (const juce::Identifier& childType, const juce::Identifier& name);
    juce::var settingsValue (const juce::String& key) const;   // from the settings file, void when absent

    const juce::File& presetFolder() const { return presets; }
    const juce::File& dataHome() const { return data; }
    juce::File presetFile (const juce::String& name) const { return presets.getChildFile (name + ".vantaro"); }
    juce::StringArray presetFileNames() const;

    // The window as the screen shows it; saved as a PNG under the build tree's picture folder when named.
    juce::Image picture (const juce::String& step = {});
    // A layout rectangle in the coordinates of a picture of the window.
    juce::Rectangle<int> inPicture (juce::Rectangle<float> logical);

private:
    juce::File root, presets, data, home;
    juce::StringArray savedVariables, savedValues;
    juce::File pictureFolder;
    int pictureCount = 0;
    std::unique_ptr<HostedEditorWindow> hosted;
    XTestInput input;

    void setVariable (const juce::String& name, const juce::String& value);
};
