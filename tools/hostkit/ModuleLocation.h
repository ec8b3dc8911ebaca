#pragma once

#include <juce_core/juce_core.h>

// Where the shared library sits inside a VST3 bundle on this platform.
juce::File findModuleBinary (const juce::File& bundle);

// What the framework's VST3 hosting wants to be given: the bundle on Linux, the inner DLL on Windows.
juce::File hostingPathFor (const juce::File& bundle);
