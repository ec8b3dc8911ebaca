#pragma once

#include "tools/vantaro-bank/FactoryBankDesign.h"

// A designed preset made into its preset file by the plug-in's own code: a fresh processor takes the design's
// values, LFO settings, assignments and steps the way the editor writes them, and the preset library saves it as
// a base preset. Message thread; the processor scans the preset folder, so point "VANTARO_PRESET_DIR" somewhere
// harmless first.
juce::MemoryBlock buildFactoryPresetFile (const FactoryBankDesign::Preset& design);
