#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// A state tree as XML, element for element and attribute for attribute what the framework's createXml makes of
// it (binary values as "base64:" attributes included), so the bytes written are the same. The framework names
// each attribute by looking its name up again in the global string pool, a search under a lock that grows with
// every name any input ever brought; this hands the element the name the tree already holds.
std::unique_ptr<juce::XmlElement> stateToXml (const juce::ValueTree& state);
