/*
 * Creates an instance of an LV2 plug-in from its bundle folder and URI, returning null with a
 * reason in error when the manifest or the URI is not found. Without LV2 hosting, a function with
 * the same signature only reports that, so callers need no conditional code.
 */
#include "tools/hostkit/HostedLv2Plugin.h"

#if JUCE_PLUGINHOST_LV2

std::unique_ptr<juce::AudioPluginInstance> loadHostedLv2Plugin (const juce::File& bundle, const juce::String& uri,
                                                                double sampleRate, int blockSize,
                                                                juce::String& error)
{
    if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
    {
        error = "no LV2 bundle at " + bundle.getFullPathName();
        return {};
    }

    juce::LV2PluginFormat format;
    // The search path names the folder that holds bundles, hence the parent. It is scanned before
    // the lookup, which goes by URI alone.
    format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, uri);

    if (descriptions.isEmpty())
    {
        error = "no plug-in with the URI " + uri + " beside " + bundle.getFullPathName();
        return {};
    }

    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

#else

std::unique_ptr<juce::AudioPluginInstance> loadHostedLv2Plugin (const juce::File&, const juce::String&, double, int,
                                                                juce::String& error)
{
    error = "this tree is built without the framework's LV2 hosting";
    return {};
}

#endif
