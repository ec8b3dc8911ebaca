// The parameters the built Vantaro.lv2 declares in its description (dsp.ttl, read with Debian's sordi, as any
// LV2 host reads it before loading the plug-in) are the VST3 module's, as the framework's VST3 hosting sees
// them: the same names, the same ranges in the parameters' own units, the same defaults.

#include "processor/VantaroAudioProcessor.h"
#include "tools/hostkit/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
    const juce::File lv2Bundle { VANTARO_LV2_BUNDLE };
    const juce::File vst3Bundle { VANTARO_VST3_BUNDLE };

    constexpr const char* rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
    constexpr const char* lv2Parameter = "http://lv2plug.in/ns/lv2core#Parameter";
    constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
    constexpr const char* lv2Minimum = "http://lv2plug.in/ns/lv2core#minimum";
    constexpr const char* lv2Maximum = "http://lv2plug.in/ns/lv2core#maximum";
    constexpr const char* lv2Default = "http://lv2plug.in/ns/lv2core#default";

    // subject -> predicate -> object, objects without their quotes, brackets and datatypes.
    using Triples = std::map<juce::String, std::map<juce::String, juce::String>>;

    juce::String termText (juce::String term)
    {
        term = term.trim();

        if (term.startsWithChar ('<'))
            return term.substring (1, term.lastIndexOfChar ('>'));

        if (term.startsWithChar ('"'))
            return term.substring (1, term.lastIndexOfChar ('"')).replace ("\\\"", "\"").replace ("\\\\", "\\");

        return term;
    }

    // sordi writes N-Triples: one "subject predicate object ." per line; labels carry no spaces we need to split.
    Triples readDescription (const juce::File& ttl, juce::String& error)
    {
        juce::ChildProcess sordi;

        if (! sordi.start (juce::StringArray { VANTARO_SORDI, "-i", "turtle", "-o", "ntriples",
                                               juce::URL (ttl).toString (false) },
                           juce::ChildProcess::wantStdOut))
        {
            error = "could not start " VANTARO_SORDI;
            return {};
        }

        const auto text = sordi.readAllProcessOutput();
        sordi.waitForProcessToFinish (30000);

        Triples triples;

        for (const auto& line : juce::StringArray::fromLines (text))
        {
            const auto first = line.indexOfChar (' ');
            const auto second = line.indexOfChar (first + 1, ' ');
            const auto end = line.trimEnd().lastIndexOfChar ('.');

            if (first < 0 || second < 0 || end <= second)
                continue;

            triples[termText (line.substring (0, first))][termText (line.substring (first + 1, second))]
                = termText (line.substring (second + 1, end));
        }

        if (triples.empty())
            error = "sordi read nothing from " + ttl.getFullPathName();

        return triples;
    }
}

TEST (Lv2Description, DeclaresTheVst3ModulesParametersWithTheirNamesRangesAndDefaults)
{
    juce::String error;
    const auto triples = readDescription (lv2Bundle.getChildFile ("dsp.ttl"), error);
    ASSERT_TRUE (error.isEmpty()) << error;

    auto vst3 = loadHostedPlugin (vst3Bundle, 48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;

    // The plug-in's own parameters, in the order both formats publish them; the VST3 host adds its bypass last.
    VantaroAudioProcessor ours;
    const auto& parameters = ours.getParameters();
    ASSERT_EQ (parameters.size(), 45);
    ASSERT_EQ (vst3->getParameters().size(), parameters.size() + 1);

    int declared = 0;

    for (const auto& [subject, properties] : triples)
        if (properties.count (rdfType) != 0 && properties.at (rdfType) == lv2Parameter)
            ++declared;

    EXPECT_EQ (declared, parameters.size()) << "lv2:Parameter declarations in dsp.ttl";

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& id = parameter->getParameterID();
        const auto subject = juce::String (JucePlugin_LV2URI) + ":" + id;

        const auto found = triples.find (subject);
        ASSERT_NE (found, triples.end()) << subject << " is not declared";
        const auto& properties = found->second;
        const auto number = [&] (const char* predicate) { return properties.count (predicate) != 0
                                                                 ? properties.at (predicate).getDoubleValue()
                                                                 : std::nan (""); };

        const auto* hosted = vst3->getParameters()[i];
        EXPECT_EQ (properties.count (rdfsLabel) != 0 ? properties.at (rdfsLabel) : juce::String(), hosted->getName (64))
            << id;

        // The generator prints six significant digits.
        const auto printed = [] (double value) { return 1.0e-5 * std::max (1.0, std::abs (value)); };
        const auto& range = parameter->getNormalisableRange();
        EXPECT_NEAR (number (lv2Minimum), range.start, printed (range.start)) << id;
        EXPECT_NEAR (number (lv2Maximum), range.end, printed (range.end)) << id;

        // The VST3 host knows the default as a normalised value; the LV2 description states it in the
        // parameter's own units.
        EXPECT_NEAR (parameter->convertTo0to1 ((float) number (lv2Default)), hosted->getDefaultValue(), 1.0e-4) << id;
    }
}
