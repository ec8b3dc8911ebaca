#include "tools/vantaro-presets/Vst3PresetWriter.h"

#include <pluginterfaces/base/smartpointer.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/vstpresetfile.h>

juce::String vst3PresetMetaInfo (const Vst3PresetInfo& info)
{
    juce::XmlElement root ("MetaInfo");

    const auto add = [&root] (const char* id, const juce::String& value, bool writeProtected)
    {
        auto* attribute = root.createNewChildElement ("Attr");
        attribute->setAttribute ("id", id);
        attribute->setAttribute ("value", value);
        attribute->setAttribute ("type", "string");

        // What identifies the file as this plug-in's preset is not the user's to edit in a host's preset browser.
        if (writeProtected)
            attribute->setAttribute ("flags", "writeProtected");
    };

    add ("MediaType", "VstPreset", true);
    add ("PlugInName", info.pluginName, true);
    add ("PlugInCategory", info.pluginCategory, true);
    add ("Name", info.presetName, false);

    if (info.description.isNotEmpty())
        add ("Comment", info.description, false);

    juce::XmlElement::TextFormat format;   // the standard declaration, UTF-8
    format.newLineChars = "\n";
    format.lineWrapLength = 1000;          // one attribute a line, however long its value
    return root.toString (format);
}

namespace
{
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override   { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };
}

juce::MemoryBlock writeVst3Preset (juce::AudioPluginInstance& hosted, const std::array<uint32_t, 4>& componentClassId,
                                   const juce::String& metaInfo)
{
    ComponentFinder finder;
    hosted.getExtensions (finder);

    if (finder.component == nullptr)
        return {};

    const Steinberg::FUID classId (componentClassId[0], componentClassId[1], componentClassId[2], componentClassId[3]);
    Steinberg::IPtr<Steinberg::MemoryStream> stream (new Steinberg::MemoryStream(), false);
    const auto xml = metaInfo.toStdString();

    if (! Steinberg::Vst::PresetFile::savePreset (stream, classId, finder.component, nullptr,
                                                  xml.c_str(), (Steinberg::int32) xml.size()))
        return {};

    return { stream->getData(), (size_t) stream->getSize() };
}
