#pragma once

#include "processor/VantaroAudioProcessor.h"

#include <memory>

// A processor of our own (the plug-in's code, in this process) with a factory preset loaded the way the presets
// page loads it: the preset library's loadPreset on the preset's entry in the preset folder. A factory preset the
// folder lacks is restored into it first, as the page's way back does. Null, with the reason in error, when the
// library cannot list the preset. Message thread; point "VANTARO_PRESET_DIR" somewhere harmless first.
std::unique_ptr<VantaroAudioProcessor> loadFactoryPresetInProcess (const juce::String& name, juce::String& error);
