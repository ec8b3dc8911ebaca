/*
 * Unwraps and rewraps the plug-in's chunk inside the state that the VST3 hosting saves. Two layers
 * of binary XML are involved: the host's wrapper outside and, as base64 text in its component
 * element, the plug-in's own chunk, which pluginStateOf parses a second time.
 */
#include "tools/hostkit/Vst3HostState.h"

namespace
{
    constexpr const char* hostStateTag = "VST3PluginState";
    constexpr const char* componentStateTag = "IComponent";
}

juce::MemoryBlock pluginChunkIn (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    // Data that is not binary XML and a wrapper without the component element both end here as
    // null, which leaves the chunk empty.
    if (const auto* component = wrapper != nullptr ? wrapper->getChildByName (componentStateTag) : nullptr)
        chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

juce::MemoryBlock hostStateCarrying (const juce::MemoryBlock& pluginChunk)
{
    juce::XmlElement wrapper (hostStateTag);
    // This is MemoryBlock's own base64 form, with the byte count in front, which
    // fromBase64Encoding expects; standard base64 would not be read back.
    wrapper.createNewChildElement (componentStateTag)->addTextElement (pluginChunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    return hostState;
}

juce::ValueTree pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    const auto chunk = pluginChunkIn (hostState);

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
        return juce::ValueTree::fromXml (*xml);

    return {};
}
