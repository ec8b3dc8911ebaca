#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built Vantaro.vst3 loaded through the framework's VST3 hosting, with the plug-in's own editor in a
// top-level window at the screen's top-left, as a host shows it. It answers what the host sees: the
// plug-in's state chunk and the window's place on the screen. Message thread only.
class HostedEditorWindow
{
public:
    // Opens the editor and sizes its window to 360 x 488 times the scale, as a host would.
    HostedEditorWindow (const juce::File& bundle, float scale);
    ~HostedEditorWindow();

    HostedEditorWindow (const HostedEditorWindow&) = delete;
    HostedEditorWindow& operator= (const HostedEditorWindow&) = delete;

    bool isOpen() const noexcept { return editor != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    // Lets the host's and the plug-in's windows handle what is pending for a while (they share this loop).
    static void pumpMessages (int milliseconds);

    // The window's place on the screen, and a point of the 360 x 488 layout on the screen at the window's scale.
    juce::Rectangle<int> getScreenBounds() const;
    float getScale() const;
    juce::Point<int> toScreen (juce::Point<float> logical) const;

    // The host resizes the window, as when the user drags its corner.
    void resize (int width, int height);

    // The plug-in's own chunk, as the host saves it into a project.
    juce::ValueTree readState() const;
    // A parameter's value in its own units, as the chunk holds it; NaN when it holds none.
    double readParameter (const juce::String& id) const;

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::String error;
};
