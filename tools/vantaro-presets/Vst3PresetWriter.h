#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

// What a .vstpreset says about itself besides the state (its "Info" chunk, an XML document of attributes):
// hosts list and filter presets by these.
struct Vst3PresetInfo
{
    juce::String pluginName;      // "PlugInName": the plug-in's name as its factory gives it
    juce::String pluginCategory;  // "PlugInCategory": its sub-categories as its factory gives them ("Fx")
    juce::String presetName;      // "Name"
    juce::String description;     // "Comment": one line on what the preset does
};

// The "Info" chunk's document for a preset.
juce::String vst3PresetMetaInfo (const Vst3PresetInfo& info);

// A .vstpreset of the hosted instance's state as it is now, written by the VST3 SDK's preset-file writer: the
// header with the audio module's class ID, the component's own state ("Comp", asked of the instance's component
// exactly as a host saving a preset asks it), the meta information ("Info") and the chunk list. No "Cont": the
// framework's controller keeps no state of its own. Empty when the instance is no VST3 one or the writer failed.
juce::MemoryBlock writeVst3Preset (juce::AudioPluginInstance& hosted, const std::array<uint32_t, 4>& componentClassId,
                                   const juce::String& metaInfo);
