/*
 * Turns a VST3 bundle on disk into a hosted instance, and finds where one of its parameters sits
 * among the parameter groups. Loading runs from an existence check through a scan for descriptions
 * to an instance of the first one found. The group lookup is a separate depth-first search of the
 * instance's parameter tree.
 */
#include "tools/hostkit/HostedPlugin.h"

#include "tools/hostkit/ModuleLocation.h"

std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (const juce::File& bundle, double sampleRate,
                                                             int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no VST3 module at " + bundle.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, hostingPathFor (bundle).getFullPathName());

    // A module can exist and still yield no description, so this is tested before descriptions[0]
    // is read.
    if (descriptions.isEmpty())
    {
        error = "the module at " + bundle.getFullPathName() + " publishes no plug-in";
        return {};
    }

    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

namespace
{
    // path works as a stack: a group's name is pushed before the descent and popped when that
    // branch fails. On true it holds the enclosing groups, outermost first; on false it is as it
    // was.
    bool findGroupPath (const juce::AudioProcessorParameterGroup& group, const juce::AudioProcessorParameter& parameter,
                        juce::StringArray& path)
    {
        for (const auto* node : group)
        {
            if (node->getParameter() == &parameter)
                return true;

            if (const auto* child = node->getGroup())
            {
                path.add (child->getName());

                if (findGroupPath (*child, parameter, path))
                    return true;

                path.remove (path.size() - 1);
            }
        }

        return false;
    }
}

juce::String groupPathOf (const juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray path;

    // The root group's own name is not added, so a parameter directly under the root gives an
    // empty string, as does one that is not in the tree.
    if (findGroupPath (instance.getParameterTree(), parameter, path))
        return path.joinIntoString ("|");

    return {};
}
