#include "presets/StateFromXml.h"

namespace
{
    // Text, and elements and attributes whose names are no XML names: the framework's parser takes such names
    // (asserting), and the next save would write them into the host's project as XML no parser should accept.
    void removeWhatNoStateHolds (juce::XmlElement& xml)
    {
        xml.deleteAllTextElements();

        for (int i = xml.getNumAttributes(); --i >= 0;)
            if (! juce::XmlElement::isValidXmlName (xml.getAttributeName (i)))
                xml.removeAttribute (xml.getAttributeName (i));

        juce::Array<juce::XmlElement*> misnamed;

        for (auto* child : xml.getChildIterator())
        {
            if (juce::XmlElement::isValidXmlName (child->getTagName()))
                removeWhatNoStateHolds (*child);
            else
                misnamed.add (child);
        }

        for (auto* child : misnamed)
            xml.removeChildElement (child, true);
    }

    // The framework keeps every attribute of an element as a property, repeated names included ("value" twice,
    // or "value" beside "base64:value"). Readers then disagree about which one counts: the parameter takes one,
    // the next save writes another, and a restored state no longer saves as itself. Only the first is kept,
    // the one the XML element itself answers with.
    void keepFirstOfEachProperty (juce::ValueTree tree)
    {
        juce::NamedValueSet first;
        bool repeated = false;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);

            if (first.contains (name))
                repeated = true;
            else
                first.set (name, tree.getProperty (name));
        }

        if (repeated)
        {
            tree.removeAllProperties (nullptr);

            for (const auto& property : first)
                tree.setProperty (property.name, property.value, nullptr);
        }

        for (auto child : tree)
            keepFirstOfEachProperty (child);
    }
}

juce::ValueTree stateFromXml (juce::XmlElement& xml)
{
    removeWhatNoStateHolds (xml);
    auto state = juce::ValueTree::fromXml (xml);
    keepFirstOfEachProperty (state);
    return state;
}
