#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A state tree from XML we did not write (a host's chunk, a preset file), at every level: text between elements,
// which has no place in a state tree and on which the framework's conversion asserts (adding an invalid child
// for it), is dropped, and so are elements and attributes whose names are no XML names; of an attribute repeated in one element, only the first is kept. Nesting is bounded
// before parsing (XmlInputLimits), so the walk is too.
juce::ValueTree stateFromXml (juce::XmlElement& xml);
