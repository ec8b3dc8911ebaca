#include "tools/vantaro-presets/Lv2PresetBundle.h"

#include <set>

namespace
{
    // The key under which the framework's LV2 wrapper (JUCE 7.0.5) keeps the whole state: what it stores when a
    // host saves, and the one it reads back when the state carries no program number.
    juce::String stateKey (const juce::String& pluginUri)   { return pluginUri + ":StateString"; }

    // "Amber Loop" -> "amber-loop": the part of a preset's URI and file name taken from its name.
    juce::String slugOf (const juce::String& name)
    {
        juce::String slug;

        for (auto c : name.toLowerCase())
        {
            if (c < (juce::juce_wchar) 128 && juce::CharacterFunctions::isLetterOrDigit (c))
                slug << juce::String::charToString (c);
            else if (slug.isNotEmpty() && ! slug.endsWithChar ('-'))
                slug << "-";
        }

        return slug.trimCharactersAtEnd ("-");
    }

    // A Turtle string literal.
    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
    }

    const char* prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
}

juce::String lv2PresetUri (const juce::String& pluginUri, const juce::String& presetName)
{
    return pluginUri + "/presets/" + slugOf (presetName);
}

bool writeLv2PresetBundle (const juce::File& bundle, const juce::String& pluginUri, const std::vector<Lv2Preset>& presets,
                           juce::String& error)
{
    if (bundle.exists() && ! bundle.deleteRecursively())
        return error = "cannot clear " + bundle.getFullPathName(), false;

    if (! bundle.createDirectory())
        return error = "cannot create " + bundle.getFullPathName(), false;

    // The state key is the framework's, used by its wrapper without a description anywhere: described here, so
    // that the bundle says what every property it uses is.
    juce::String manifest (prefixes);
    manifest << "<" << stateKey (pluginUri) << ">\n"
             << "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
             << "\trdfs:label \"plug-in state\" ;\n"
             << "\trdfs:comment \"The plug-in's whole state: its state chunk, in the base64 of the framework's LV2 "
                "wrapper, which stores and restores it under this key.\" .\n\n";
    std::set<juce::String> slugs;

    for (const auto& preset : presets)
    {
        const auto slug = slugOf (preset.name);

        if (slug.isEmpty() || ! slugs.insert (slug).second)
            return error = "the preset name \"" + preset.name + "\" gives no URI of its own", false;

        const auto uri = "<" + lv2PresetUri (pluginUri, preset.name) + ">";
        const auto fileName = slug + ".ttl";

        manifest << uri << "\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                 << "\trdfs:seeAlso <" << fileName << "> .\n\n";

        juce::String ttl (prefixes);
        ttl << uri << "\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
            << "\trdfs:label " << quoted (preset.name) << " ;\n";

        if (preset.description.isNotEmpty())
            ttl << "\trdfs:comment " << quoted (preset.description) << " ;\n";

        ttl << "\tstate:state [\n"
            << "\t\t<" << stateKey (pluginUri) << "> " << quoted (preset.pluginChunk.toBase64Encoding()) << "\n"
            << "\t] .\n";

        if (! bundle.getChildFile (fileName).replaceWithText (ttl, false, false, "\n"))
            return error = "cannot write " + bundle.getChildFile (fileName).getFullPathName(), false;
    }

    if (! bundle.getChildFile ("manifest.ttl").replaceWithText (manifest, false, false, "\n"))
        return error = "cannot write the manifest into " + bundle.getFullPathName(), false;

    return true;
}
