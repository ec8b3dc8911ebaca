#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "presets/XmlInputLimits.h"
#include "processor/StateIds.h"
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
}

TEST (XmlInputLimits, DepthCountsOnlyRealElementNesting)
{
    const struct { const char* text; int depth; } cases[] = {
        { "<?xml version=\"1.0\"?><A><B/><B x=\"1\"/></A>", 2 },
        { "<A><B><C></C></B></A>", 3 },
        { "<A x=\"a>b\" y='/>'><B/></A>", 2 },                    // quoted '>' and "/>" inside attributes
        { "<A><!-- <B><C><D> --></A>", 1 },                        // comments hold no elements
        { "<A><![CDATA[<B><C><D>]]></A>", 1 },                     // nor do CDATA sections
        { "<A><?pi <B><C> ?></A>", 1 },                            // nor processing instructions
        { "<A>text &lt;B&gt; more</A>", 1 },
        { "", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (XmlInputLimits::scan (c.text, std::strlen (c.text)).maxDepth, c.depth) << c.text;
}

TEST (XmlInputLimits, RefusesTooDeepTooLargeAndDocumentTypes)
{
    juce::String atTheLimit, beyondIt;
    for (int i = 0; i < XmlInputLimits::maxDepth; ++i)
        atTheLimit << "<a>";
    beyondIt = atTheLimit + "<a>";

    EXPECT_TRUE (accepts (atTheLimit.toRawUTF8()));
    EXPECT_FALSE (accepts (beyondIt.toRawUTF8()));
    EXPECT_FALSE (accepts (deeplyNested ("A").toRawUTF8()));

    // Entities declared in a document type are expanded by the parser, even from other files.
    EXPECT_FALSE (accepts ("<!DOCTYPE A [<!ENTITY e SYSTEM \"/etc/passwd\">]><A>&e;</A>"));

    const std::string large (XmlInputLimits::maxBytes + 1, ' ');
    EXPECT_FALSE (XmlInputLimits::isAcceptable (large.data(), large.size()));
    EXPECT_TRUE (XmlInputLimits::isAcceptable (large.data(), XmlInputLimits::maxBytes));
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

    // Larger than any preset we write: skipped by its size, unread.
    juce::String padding;
    padding = padding.paddedRight (' ', (int) XmlInputLimits::maxBytes);
    ASSERT_TRUE (folder.getChildFile ("Huge.vantaro").replaceWithText ("<VANTARO_PRESET base=\"1\"><PARAMETERS/>"
                                                                       + padding + "</VANTARO_PRESET>"));

    VantaroAudioProcessor processor;
    EXPECT_EQ (processor.presetManager.getPresetNames(), juce::StringArray ("Init"));

    bool isBase = true;
    EXPECT_FALSE (PresetManager::readPresetFile (folder.getChildFile ("Deep.vantaro"), isBase).isValid());
    EXPECT_FALSE (isBase);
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
