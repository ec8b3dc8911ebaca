#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Presets for LV2 hosts: a bundle of its own (installed beside the plug-in's), one pset:Preset per preset, each
// applying to the plug-in by its URI and carrying its state the way the framework's LV2 wrapper stores and
// restores it: one property, the plug-in's URI + ":StateString", whose value is the plug-in's state chunk in
// base64 (an atom:String). Hosts list the presets through lilv, which finds them by lv2:appliesTo.
struct Lv2Preset
{
    juce::String name;            // rdfs:label
    juce::String description;     // rdfs:comment
    juce::MemoryBlock pluginChunk; // the plug-in's own state chunk, as its getStateInformation writes it
};

// The preset's URI: below the plug-in's, from its name, so that a host's session that recalls it keeps finding it.
juce::String lv2PresetUri (const juce::String& pluginUri, const juce::String& presetName);

// Replaces the bundle folder with manifest.ttl and one .ttl per preset. False, with the reason, when a file could
// not be written or two names give the same URI.
bool writeLv2PresetBundle (const juce::File& bundle, const juce::String& pluginUri, const std::vector<Lv2Preset>& presets,
                           juce::String& error);
