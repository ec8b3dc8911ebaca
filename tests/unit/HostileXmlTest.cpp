#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "presets/XmlInputLimits.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

// Untrusted XML (a host's chunk, preset files, the settings file) is bounded before the framework's recursive
// parser sees it: deep enough nesting would otherwise overflow the stack and take the host down with it.

namespace
{
    // Far deeper than any stack survives in the framework's parser, yet small enough (600 kB) that only the
    // depth, not the size, can refuse it.
    juce::String deeplyNested (const juce::String& rootTag, const juce::String& rootAttributes = {})
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << rootTag << rootAttributes << ">";

        for (int i = 0; i < 200000; ++i)
            text << "<a>";

        return text.toString();
    }

    bool accepts (const char* text) { return XmlInputLimits::isAcceptable (text, std::strlen (text)); }

    const juce::String& reasonFor (const PresetManager& library, const juce::String& name)
    {
        static const juce::String none = "(listed, or not there)";

        for (const auto& refused : library.getRefusedFiles())
            if (refused.name == name)
                return refused.reason;

        return none;
    }
}

// The parser sees only text inside the grammar it is known to finish on; each refused case is one way it fails
// (recursion, a loop, a document type, an entity read back as markup, a reference read past the text's end).
TEST (XmlInputLimits, OnlyThePlainGrammarReachesTheParser)
{
    const auto nested = [] (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    const struct { juce::String text; bool accepted; } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<A b=\"1\">\r\n  <B c='x&amp;y&#60;&#x3e;'/>\r\n</A>\r\n", true },
        { "<A x=\"a>b\" y='/>'><B/></A>", true },                  // '>' and "/>" inside values
        { "<A><!-- <B><C><D> --> text &lt;B&gt; <![CDATA[<?x?><B>]]></A>", true },
        { "<A/> trailing text the parser never reads", true },
        { nested (XmlInputLimits::maxDepth), true },
        { nested (XmlInputLimits::maxDepth + 1), false },
        { juce::String::repeatedString ("<a>", 200000), false },
        { "<!DOCTYPE A [<!ENTITY e SYSTEM \"/etc/passwd\">]><A>&e;</A>", false },
        { "<A><?x?>> <B/></A>", false },                          // an instruction followed by text loops for ever
        { "<A><?x?>\n<B/></A>", false },
        { "<A><B c=\"d<?xml v=\"1\"?>\n<E><?x e=\"f?>> <G/></E></A>", false },
        { "<?xml version=\"1.0\"?><?x?><A/>", false },
        { "<A>&<B/>;</A>", false },                                // an unknown entity's name is parsed as markup
        { "<A>&e;</A>", false },
        { "<A b=\"&#x\"/>", false },                              // a reference cut short is read past its end
        { "<A>&#0;</A>", false },
        { "<A></B>", false },
        { "<A>", false },
        { "<A b=1/>", false },
        { "<A b=\"<\"/>", false },
        { "text<A/>", false },
        { "   ", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (accepts (c.text.toRawUTF8()), c.accepted) << c.text.substring (0, 80);

    const auto large = "<A>" + juce::String::repeatedString (" ", (int) XmlInputLimits::maxBytes - 7) + "</A>";
    EXPECT_TRUE (accepts (large.toRawUTF8()));
    EXPECT_FALSE (accepts ((large + " ").toRawUTF8()));
}

TEST (HostileXml, ADeeplyNestedStateChunkIsIgnored)
{
    VantaroAudioProcessor processor;
    processor.apvts.state.getChildWithProperty ("id", "size").setProperty ("value", 640.0f, nullptr);
    const auto before = processor.apvts.copyState().toXmlString();

    const auto text = deeplyNested (StateIds::parameters.toString());
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8());
    chunk.append (&length, 4);
    chunk.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
}

TEST (HostileXml, HostilePresetFilesAreNeitherListedNorLoaded)
{
    ScopedPresetFolder presetFolder;
    const auto folder = presetFolder.folder();

    ASSERT_TRUE (folder.getChildFile ("Deep.vantaro").replaceWithText (deeplyNested (PresetFileFormat::rootTag, " base=\"1\"")));

    // Found by the preset fuzzer: this file hung every instance at construction, while the library was read.
    ASSERT_TRUE (folder.getChildFile ("Looping.vantaro").replaceWithText ("<VANTARO_PRESET base=\"0\"><?xml version=\"1.0\"?>> <PARAMETERS/></VANTARO_PRESET>"));

    // Larger than any preset we write: skipped by its size, unread.
    juce::String padding;
    padding = padding.paddedRight (' ', (int) XmlInputLimits::maxBytes);
    ASSERT_TRUE (folder.getChildFile ("Huge.vantaro").replaceWithText ("<VANTARO_PRESET base=\"1\"><PARAMETERS/>"
                                                                       + padding + "</VANTARO_PRESET>"));

    VantaroAudioProcessor processor;
    const auto names = processor.presetManager.getPresetNames();
    EXPECT_TRUE (names.contains ("Init"));

    for (const auto* hostile : { "Deep", "Looping", "Huge" })
        EXPECT_FALSE (names.contains (hostile)) << hostile;

    bool isBase = true;
    EXPECT_FALSE (PresetManager::readPresetFile (folder.getChildFile ("Deep.vantaro"), isBase).isValid());
    EXPECT_FALSE (isBase);
}

// Every preset file the library leaves out is reported with the reason, for the presets page to show.
TEST (HostileXml, EveryPresetFileLeftOutIsReportedWithItsReason)
{
    const auto bytes = [] (const char* text, size_t size = 0) { return juce::MemoryBlock (text, size > 0 ? size : std::strlen (text)); };
    const auto utf16 = [] (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeShort ((short) 0xfeff);
        for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
            out.writeShort ((short) *unit);
        return out.getMemoryBlock();
    };

    const struct { const char* name; juce::MemoryBlock content; const char* reason; } cases[] = {
        { "Looping", utf16 ("<VANTARO_PRESET><?p?>t</VANTARO_PRESET>"), "line 1: a processing instruction inside the document" },
        { "Unmarked", bytes ("<\0V\0/\0>\0", 8), "UTF-16 or UTF-32 text without a byte order mark" },
        { "Wide", bytes ("\xff\xfe\0\0<\0\0\0", 8), "UTF-32 text, which is not read" },
        { "Cut", bytes ("\xff\xfe<\0V\0/", 7), "cut short" },
        { "Surrogate", bytes ("\xff\xfe<\0\x00\xd8/\0>\0", 10), "a broken UTF-16 sequence" },
        { "Latin", bytes ("<VANTARO_PRESET base=\"\xe9\"/>"), "neither UTF-8 nor UTF-16" },
        { "Deep", bytes (juce::String::repeatedString ("<a>", 40).toRawUTF8()), "line 1: elements nested deeper than 32 levels" },
        { "Foreign", bytes ("<PRESET><PARAMETERS/></PRESET>"), "not a Vantaro preset" },
        { "Empty", bytes ("<VANTARO_PRESET base=\"1\"/>"), "holds no Vantaro state" },
    };

    ScopedPresetFolder presetFolder;
    ASSERT_TRUE (markFactoryBankOffered());

    for (const auto& c : cases)
        ASSERT_TRUE (presetFolder.folder().getChildFile (juce::String (c.name) + ".vantaro").replaceWithData (c.content.getData(), c.content.getSize()));

    VantaroAudioProcessor processor;
    const auto& library = processor.presetManager;

    for (const auto& c : cases)
    {
        EXPECT_EQ (library.indexOf (c.name), -1) << c.name;
        EXPECT_TRUE (reasonFor (library, c.name).contains (c.reason)) << c.name << ": " << reasonFor (library, c.name);
    }

    EXPECT_EQ (library.getRefusedFiles().size(), std::size (cases));
}

TEST (HostileXml, AHostileSettingsFileReadsAsMissingAndIsLeftAlone)
{
    ScopedPresetFolder presetFolder;
    const auto file = getGlobalSettingsFile();
    const auto hostile = deeplyNested ("PROPERTIES");
    ASSERT_TRUE (file.replaceWithText (hostile));
    const auto written = file.loadFileAsString();

    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), GlobalSettingsDefaults::windowSizePercent);
    EXPECT_EQ (readStfuOnLoadGlobal(), GlobalSettingsDefaults::stfuOnLoad);
    EXPECT_FALSE (writeGlobalSettings (150.0, false));

    EXPECT_TRUE (file.loadFileAsString() == written); // unchanged (and too long to print)
}

// The framework decodes UTF-8 without checking where a sequence ends: text whose last sequence is cut short is
// read past its end. Such text is refused wherever it comes from, before the framework decodes it.
TEST (HostileXml, TextThatIsNotUtf8IsRefusedBeforeTheFrameworkDecodesIt)
{
    const struct { const char* text; bool acceptable; } cases[] = {
        { "<A>\xc3\xa9</A>", true },        // "é", whole
        { "<A/>\xf0\x9f", false },          // a four-byte sequence cut short at the end
        { "<A>\x80</A>", false },           // a continuation byte with nothing to continue
        { "\xff\xfe<\0A\0/\0>\0", true },   // UTF-16 behind its byte order mark, as files may be
    };

    for (const auto& c : cases)
    {
        const auto length = c.text[0] == '\xff' ? (size_t) 10 : std::strlen (c.text);
        EXPECT_EQ (XmlInputLimits::isAcceptable (c.text, length), c.acceptable) << juce::String::toHexString (c.text, (int) length);
    }

    ScopedPresetFolder presetFolder;
    const std::string state = "<PARAMETERS stateVersion=\"1\"><PARAM id=\"size\" value=\"5\"/></PARAMETERS>";
    const std::string cutShortEnd = "\xf0\x9f";
    const std::string utf16State ("\xff\xfe<\0P\0A\0R\0A\0M\0E\0T\0E\0R\0S\0/\0>\0", 28);

    // A chunk: refused, whatever mark it starts with, since the wrapper reads every chunk as UTF-8.
    VantaroAudioProcessor processor;
    const auto before = processor.apvts.copyState().toXmlString();

    for (const auto& text : { state + cutShortEnd, utf16State })
    {
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) text.size());
        chunk.write (text.data(), text.size());
        processor.setStateInformation (chunk.getData(), (int) chunk.getDataSize());
        EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
    }

    // A preset file: not listed.
    const auto preset = "<VANTARO_PRESET base=\"0\">" + state + "</VANTARO_PRESET>" + cutShortEnd;
    ASSERT_TRUE (presetFolder.folder().getChildFile ("Cut.vantaro").replaceWithData (preset.data(), preset.size()));
    EXPECT_EQ (VantaroAudioProcessor().presetManager.indexOf ("Cut"), -1);

    // The settings file: read as missing and left alone.
    const auto settings = "<PROPERTIES><VALUE name=\"" + std::string (SettingsKeys::windowSizeGlobal) + "\" val=\"150\"/></PROPERTIES>"
                        + cutShortEnd;
    ASSERT_TRUE (getGlobalSettingsFile().replaceWithData (settings.data(), settings.size()));
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), GlobalSettingsDefaults::windowSizePercent);
    EXPECT_FALSE (writeGlobalSettings (150.0, false));
}

// A state tree holds no text, and the framework's conversion asserts on any: text in a chunk or a preset file is
// dropped, and the rest of the state is taken as usual.
TEST (HostileXml, TextInsideAStateIsDroppedAndTheRestTaken)
{
    ScopedPresetFolder presetFolder;
    const juce::String state = "<PARAMETERS>loose text<![CDATA[<PARAM id=\"size\" value=\"900\"/>]]>"
                               "<PARAM id=\"size\" value=\"30\">inner</PARAM></PARAMETERS>";

    VantaroAudioProcessor restored;
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (state), chunk);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("size")->load(), 30.0f);

    ASSERT_TRUE (presetFolder.folder().getChildFile ("Texty.vantaro").replaceWithText ("<VANTARO_PRESET base=\"0\">" + state + "</VANTARO_PRESET>"));
    VantaroAudioProcessor loaded;
    const auto index = loaded.presetManager.indexOf ("Texty");
    ASSERT_GE (index, 0);
    loaded.presetManager.loadPreset (index);
    EXPECT_FLOAT_EQ (loaded.apvts.getRawParameterValue ("size")->load(), 30.0f);
}

// An element may repeat an attribute. The framework keeps both as properties of one name, the parameter then
// takes one and the next save writes the other: the first is the one that counts, and the state saves as itself.
TEST (HostileXml, OfARepeatedAttributeTheFirstCountsAndTheStateSavesAsItself)
{
    const auto chunkOf = [] (const juce::String& text)
    {
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) text.getNumBytesAsUTF8());
        chunk << text;
        return chunk.getMemoryBlock();
    };

    VantaroAudioProcessor processor;
    const auto restored = chunkOf ("<PARAMETERS><PARAM id=\"size\" value=\"30\" value=\"900\"/></PARAMETERS>");
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("size")->load(), 30.0f);

    juce::MemoryBlock saved, savedAgain;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    processor.getStateInformation (savedAgain);
    EXPECT_EQ (saved.toBase64Encoding(), savedAgain.toBase64Encoding());
}

// The framework's parser takes names that are no XML names; saved again, they would put XML no parser should
// accept into the host's project. Such elements and attributes are dropped on the way in.
TEST (HostileXml, NamesThatAreNoXmlNamesAreDroppedAndNeverSaved)
{
    const juce::String text = "<PARAMETERS 1bad=\"x\"><PARAM id=\"size\" value=\"30\" -x=\"1\"/><9NODE a=\"1\"/></PARAMETERS>";
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk << text;

    // The parser's own assertions about the names it reads are the framework's, raised before anything of ours:
    // they are not counted while it reads. Saving is, and would assert on any such name still in the state.
    VantaroAudioProcessor processor;
    auto* const testLogger = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (nullptr);
    processor.setStateInformation (chunk.getData(), (int) chunk.getDataSize());
    juce::Logger::setCurrentLogger (testLogger);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("size")->load(), 30.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("1bad"));
    EXPECT_EQ (xml->getChildByName ("9NODE"), nullptr);
}
