// Prints what a DAW sees of the built Vantaro.vst3: the scanner's view of the factory, then the plug-in as
// the framework's VST3 hosting loads it.
//
//   vantaro-info [path/to/Vantaro.vst3]

#include "tools/hostkit/BusLayoutCases.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ModuleLocation.h"

#include <iostream>

namespace
{
    void print (const juce::String& text)    { std::cout << text << '\n'; }

    void printFactory (const juce::File& bundle)
    {
        juce::String error;
        const auto factory = readModuleFactory (findModuleBinary (bundle), error);

        if (! factory)
        {
            print ("factory: unreadable (" + error + ")");
            return;
        }

        print ("factory vendor: \"" + factory->vendor + "\"  url: \"" + factory->url + "\"  e-mail: \""
               + factory->email + "\"  flags: " + juce::String (factory->flags));

        for (const auto& c : factory->classes)
            print ("  class \"" + c.category + "\"  name \"" + c.name + "\"  vendor \"" + c.vendor
                   + "\"  version \"" + c.version + "\"  sdk \"" + c.sdkVersion + "\"  sub-categories \""
                   + c.subCategories + "\"  id " + c.classIdText());
    }

    juce::String describeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        const auto name = [] (const juce::AudioChannelSet& set)
        {
            return set.isDisabled() ? juce::String ("disabled") : set.getDescription();
        };

        return name (in) + " -> " + name (out);
    }

    void printLayouts (juce::AudioPluginInstance& plugin)
    {
        print ("bus layouts:");

        for (const auto& c : busLayoutCases())
        {
            // VST3 has no way to refuse a switched-off bus: hosts use activateBus, which the wrapper must accept,
            // whatever the processor itself answers.
            print ("  " + describeLayout (c.in, c.out).paddedRight (' ', 34)
                   + (plugin.checkBusesLayoutSupported (makeLayout (c)) ? "accepted" : "refused")
                   + (c.expressibleThroughVst3 ? "" : "  (bus switched off by the host; the processor itself refuses it)"));
        }
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File bundle (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (VANTARO_VST3_BUNDLE));

    print ("module: " + bundle.getFullPathName());
    printFactory (bundle);

    juce::String error;
    auto plugin = loadHostedPlugin (bundle, 48000.0, 512, error);

    if (plugin == nullptr)
    {
        std::cerr << "vantaro-info: cannot load the plug-in: " << error << '\n';
        return 1;
    }

    const auto description = plugin->getPluginDescription();
    print ("name: " + description.name + "  vendor: " + description.manufacturerName + "  version: "
           + description.version + "  category: " + description.category + "  format: " + description.pluginFormatName);
    print ("inputs: " + juce::String (description.numInputChannels) + "  outputs: "
           + juce::String (description.numOutputChannels) + "  instrument: " + (description.isInstrument ? "yes" : "no"));

    // Layouts are asked while the plug-in is inactive, as a host does before it starts processing.
    printLayouts (*plugin);

    plugin->prepareToPlay (48000.0, 512);
    print ("tail: " + juce::String (plugin->getTailLengthSeconds()) + " s  latency: "
           + juce::String (plugin->getLatencySamples()) + " samples  programs: " + juce::String (plugin->getNumPrograms()));

    const auto& parameters = plugin->getParameters();
    print ("parameters: " + juce::String (parameters.size()));

    for (auto* parameter : parameters)
    {
        const auto group = groupPathOf (*plugin, *parameter);
        print ("  " + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) + "  "
               + parameter->getName (64).paddedRight (' ', 18) + (group.isEmpty() ? "-" : group).paddedRight (' ', 10)
               + parameter->getText (parameter->getDefaultValue(), 64) + " " + parameter->getLabel());
    }

    plugin->releaseResources();
    return 0;
}
