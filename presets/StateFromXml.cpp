#include "presets/StateFromXml.h"

namespace
{
    void removeTextElements (juce::XmlElement& xml)
    {
        xml.deleteAllTextElements();

        for (auto* child : xml.getChildIterator())
            removeTextElements (*child);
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
    removeTextElements (xml);
    auto state = juce::ValueTree::fromXml (xml);
    keepFirstOfEachProperty (state);
    return state;
}
