#include "presets/StateToXml.h"

std::unique_ptr<juce::XmlElement> stateToXml (const juce::ValueTree& state)
{
    if (! state.isValid())
        return nullptr;

    auto xml = std::make_unique<juce::XmlElement> (state.getType());

    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName (i);
        const auto& value = state.getProperty (name);

        // The same calls in the same order: an attribute name met again overwrites the first in place.
        if (const auto* block = value.getBinaryData())
            xml->setAttribute ("base64:" + name.toString(), block->toBase64Encoding());
        else
            xml->setAttribute (name, value.toString());
    }

    // Two properties of one name (a tree read from XML that repeated an attribute) cannot be told apart by name,
    // and the framework writes the value of the last: let it write this element.
    if (xml->getNumAttributes() != state.getNumProperties())
        return std::unique_ptr<juce::XmlElement> (state.createXml());

    for (const auto& child : state)
        xml->addChildElement (stateToXml (child).release());

    return xml;
}
