#include "presets/StateToXml.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/StateContent.h"

#include <gtest/gtest.h>

// Saved chunks and preset files must not change by a byte when the state is written by our own serializer
// instead of the framework's: every kind of tree a session or a hostile input can leave, written both ways.

namespace
{
    juce::String framework (const juce::ValueTree& tree)
    {
        const std::unique_ptr<juce::XmlElement> xml (tree.createXml());
        return xml != nullptr ? xml->toString() : juce::String ("(none)");
    }

    juce::String ours (const juce::ValueTree& tree)
    {
        const auto xml = stateToXml (tree);
        return xml != nullptr ? xml->toString() : juce::String ("(none)");
    }

    juce::ValueTree fromXmlText (const char* text)
    {
        // The framework's own conversion, which keeps an attribute repeated in one element as two properties.
        return juce::ValueTree::fromXml (*juce::parseXML (juce::String (text)));
    }
}

TEST (StateToXml, WritesWhatTheFrameworkWrites)
{
    VantaroAudioProcessor processor;
    setEveryParameterAwayFromDefault (processor);
    writeEveryAssignment (processor.apvts.state);
    writeEveryRandomStep (processor.apvts.state);
    processor.apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr);

    juce::ValueTree binary ("parameters");
    binary.setProperty ("blob", juce::var (juce::MemoryBlock ("\x01\x02\xff", 3)), nullptr);
    binary.setProperty ("text", "a <b> & \"c\"\n", nullptr);
    binary.appendChild (juce::ValueTree ("PARAM", { { "id", "size" }, { "value", 1.0e-30 } }), nullptr);

    // A string property under the name a binary one is written as: the second attribute overwrites the first.
    juce::ValueTree clash ("parameters");
    clash.setProperty ("base64:blob", "text", nullptr);
    clash.setProperty ("blob", juce::var (juce::MemoryBlock ("xyz", 3)), nullptr);

    const struct { const char* what; juce::ValueTree tree; } cases[] = {
        { "a whole session's state", processor.apvts.copyState() },
        { "binary, escaped and tiny values, a child", binary },
        { "a name a binary value is written as", clash },
        { "an attribute repeated in one element", fromXmlText ("<parameters a=\"1\" b=\"2\" a=\"3\"><PARAM id=\"x\" id=\"y\"/></parameters>") },
        { "nested children without properties", fromXmlText ("<parameters><A><B><C/></B><D/></A></parameters>") },
        { "an empty tree", juce::ValueTree ("parameters") },
        { "no tree", juce::ValueTree() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ours (c.tree), framework (c.tree)) << c.what;
}
