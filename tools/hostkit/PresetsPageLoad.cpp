/*
 * Creates a processor, makes sure its preset library lists the name, loads that entry and hands
 * the processor over only once the library reports it as loaded.
 */
#include "tools/hostkit/PresetsPageLoad.h"

std::unique_ptr<VantaroAudioProcessor> loadFactoryPresetInProcess (const juce::String& name, juce::String& error)
{
    auto processor = std::make_unique<VantaroAudioProcessor>();
    auto& library = processor->presetManager;

    if (library.indexOf (name) < 0)
        library.restoreFactoryPresets();

    // Looked up again because restoring can change the list.
    const auto index = library.indexOf (name);

    if (index < 0)
    {
        error = "the preset library does not list \"" + name + "\"";
        return {};
    }

    library.loadPreset (index);

    if (library.getCurrentIndex() != index || library.isModified())
    {
        error = "the preset library did not load \"" + name + "\"";
        return {};
    }

    return processor;
}
