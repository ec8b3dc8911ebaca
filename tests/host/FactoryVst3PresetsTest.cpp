// The factory bank as VST3 hosts find it: one .vstpreset per factory preset, read back by a reader of the format
// of our own, and loaded into the built Vantaro.vst3 through the framework's VST3 hosting as a DAW loads a preset
// file. Each must hold, and sound exactly like, what the presets page's load gives.

#include "presets/FactoryBank.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/SeededRendering.h"
#include "tests/support/TestSignals.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ModuleLocation.h"
#include "tools/hostkit/PresetsPageLoad.h"
#include "tools/hostkit/Vst3DirectInstance.h"
#include "tools/hostkit/Vst3HostState.h"
#include "tools/hostkit/Vst3PresetFile.h"
#include "tools/vantaro-bank/FactoryBankDesign.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };
    const juce::File presetFolder { VANTARO_VST3_PRESETS_DIR };

    std::map<juce::String, juce::File> presetFilesByName()
    {
        std::map<juce::String, juce::File> files;

        for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*"))
            files[file.getFileNameWithoutExtension()] = file;

        return files;
    }

    juce::String componentClassId()
    {
        juce::String error;
        const auto factory = readModuleFactory (findModuleBinary (bundle), error);

        if (factory)
            for (const auto& c : factory->classes)
                if (c.category == "Audio Module Class")
                    return c.classIdText().removeCharacters (" ");

        ADD_FAILURE() << "no audio module class in the module's factory " << error;
        return {};
    }

    std::map<juce::String, juce::String> attributesOf (const juce::XmlElement& metaInfo)
    {
        std::map<juce::String, juce::String> attributes;

        for (const auto* attr : metaInfo.getChildWithTagNameIterator ("Attr"))
            attributes[attr->getStringAttribute ("id")] = attr->getStringAttribute ("value");

        return attributes;
    }

    // What a DAW does with a .vstpreset, through the framework's hosting: the SDK's preset-file loader hands the
    // file's component state to the module's component, and the component's state to its controller.
    bool loadPresetFile (juce::AudioPluginInstance& instance, const juce::MemoryBlock& bytes)
    {
        struct Loader final : juce::ExtensionsVisitor
        {
            explicit Loader (const juce::MemoryBlock& b) : file (b) {}
            void visitVST3Client (const VST3Client& client) override   { loaded = client.setPreset (file); }

            const juce::MemoryBlock& file;
            bool loaded = false;
        };

        Loader loader (bytes);
        instance.getExtensions (loader);
        return loader.loaded;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // The host's end of the controller's callbacks. What arrives while the host is still inside one of its own
    // calls into the module is kept, with the name of that call.
    class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
    {
    public:
        juce::StringArray fromInside;

        // For as long as it lives, the host is inside the named call.
        struct HostCall
        {
            HostCall (RecordingComponentHandler& h, const char* name) : handler (h)  { handler.currentCall = name; }
            ~HostCall()                                                            { handler.currentCall = nullptr; }
            RecordingComponentHandler& handler;
        };

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override
        {
            using namespace Steinberg;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IComponentHandler::iid))
            {
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }   // lives on the test's stack
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override                         { return note ("beginEdit"); }
        Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return note ("performEdit"); }
        Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override                           { return note ("endEdit"); }

        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override
        {
            return note ("restartComponent 0x" + juce::String::toHexString (flags));
        }

    private:
        const char* currentCall = nullptr;

        Steinberg::tresult note (const juce::String& what)
        {
            if (currentCall != nullptr)
                fromInside.add (what + " from inside " + currentCall);

            return Steinberg::kResultOk;
        }
    };
}

TEST (FactoryVst3Presets, OneFileForEachFactoryPresetWithTheModulesClassItsStateAndItsInfo)
{
    const auto files = presetFilesByName();
    const auto classId = componentClassId();

    ASSERT_EQ (files.size(), FactoryBank::getPresets().size()) << "the folder holds the bank and nothing else";

    for (const auto& design : FactoryBankDesign::bank())
    {
        const juce::String name (juce::CharPointer_UTF8 (design.name));
        SCOPED_TRACE (name.toStdString());

        const auto found = files.find (name);
        ASSERT_NE (found, files.end());
        EXPECT_EQ (found->second.getFileExtension(), ".vstpreset");

        juce::String error;
        const auto preset = Vst3PresetFile::parse (bytesOf (found->second), error);
        ASSERT_TRUE (preset.has_value()) << error;

        EXPECT_EQ (preset->version, 1);
        EXPECT_EQ (preset->classId, classId) << "hosts list a preset under the class its header names";

        juce::StringArray ids;
        for (const auto& chunk : preset->chunks)
            ids.add (chunk.id);
        EXPECT_EQ (ids, juce::StringArray ({ "Comp", "Info" }));

        // The component's state is the plug-in's chunk (the wrapper appends its own bypass record to it), naming
        // the preset it came from.
        const auto comp = preset->chunkData ("Comp");
        const auto xml = juce::AudioProcessor::getXmlFromBinary (comp.getData(), (int) comp.getSize());
        ASSERT_NE (xml, nullptr) << "the component state carries no plug-in chunk";
        EXPECT_EQ (xml->getTagName(), "PARAMETERS");
        EXPECT_EQ (xml->getStringAttribute ("currentPreset"), name);

        const auto info = juce::XmlDocument::parse (preset->chunkData ("Info").toString());
        ASSERT_NE (info, nullptr) << "the meta information is no XML document";
        EXPECT_EQ (info->getTagName(), "MetaInfo");
        EXPECT_EQ (attributesOf (*info), (std::map<juce::String, juce::String> {
                       { "MediaType", "VstPreset" }, { "PlugInName", "Vantaro" }, { "PlugInCategory", "Fx" },
                       { "Name", name }, { "Comment", juce::CharPointer_UTF8 (design.description) } }));
    }
}

// A DAW opening a .vstpreset hands its component state to the plug-in's component through the SDK's preset-file
// loader (here the framework's hosting calls it). The module must then hold exactly the state the presets page's
// load gives, and, with the grains seeded alike, sound exactly like the module given that state and like the
// presets page's processor itself, here in this process: a rendering of noise on a transport playing at 120 BPM,
// long enough for the LFOs, the feedback and the memory to play their part. The module and this binary are built
// from the same library and must agree to the bit. The in-process processor is prepared directly, as no wrapper
// does (the wrappers give the framework the rate first): a processor that ran its LFOs at the framework's rate
// rather than the one it was prepared at would run them here at a fallback rate, and the presets with free-running
// LFOs would part from the module within the second.
TEST (FactoryVst3Presets, LoadedByTheModuleAsADawLoadsThemEachSoundsBitForBitAsThePresetsPagesLoad)
{
    const ScopedGrainSeed seed (2718);
    const auto input = noise (2, 48000, 0.5f, 31);
    int wet = 0;

    for (const auto& [name, file] : presetFilesByName())
    {
        SCOPED_TRACE (name.toStdString());

        juce::String error;
        auto fromFile = loadHostedPlugin (bundle, 48000.0, 512, error);
        ASSERT_NE (fromFile, nullptr) << error;
        ASSERT_TRUE (loadPresetFile (*fromFile, bytesOf (file)))
            << "the module refused the preset file";

        const auto page = loadFactoryPresetInProcess (name, error);
        ASSERT_NE (page, nullptr) << error;
        EXPECT_TRUE (pluginStateOf (*fromFile).isEquivalentTo (page->apvts.copyState()))
            << "the module holds another state than the presets page loads";

        juce::MemoryBlock pageChunk;
        page->getStateInformation (pageChunk);
        const auto pageState = hostStateCarrying (pageChunk);
        auto fromPage = loadHostedPlugin (bundle, 48000.0, 512, error);
        ASSERT_NE (fromPage, nullptr) << error;
        fromPage->setStateInformation (pageState.getData(), (int) pageState.getSize());

        const auto heardFromFile = renderOnTransport (*fromFile, input);
        const auto heardFromPage = renderOnTransport (*fromPage, input);
        const auto heardInProcess = renderOnTransport (*page, input);
        EXPECT_EQ (firstDifference (heardFromFile, heardFromPage), -1) << "the preset file and the page's state";
        EXPECT_EQ (firstDifference (heardInProcess, heardFromPage), -1) << "the module and this process";
        wet += firstDifference (heardFromPage, input) >= 0 ? 1 : 0;
    }

    EXPECT_EQ (wet, (int) FactoryBank::getPresets().size()) << "every preset changes the sound it is given";
}

// A DAW's own VST3 host code hands a .vstpreset's component state to the audio module (setState) and then to the
// edit controller (setComponentState). Ardour 7.3 holds its plug-in's process lock across both calls and takes it
// again in restartComponent: a module that calls the host back from inside either call waits on the host for good
// there. So nothing comes back from inside them; and the controller holds the preset's values when the call
// returns, which is where a host reads them back.
TEST (FactoryVst3Presets, HandedOverAsADawsOwnHostCodeDoesNothingCallsTheHostBackFromInsideTheHandOver)
{
    for (const auto& [name, file] : presetFilesByName())
    {
        SCOPED_TRACE (name.toStdString());

        juce::String error;
        const auto preset = Vst3PresetFile::parse (bytesOf (file), error);
        ASSERT_TRUE (preset.has_value()) << error;
        const auto state = preset->chunkData ("Comp");

        RecordingComponentHandler host; // outlives the instance, which lets go of it as it goes
        Vst3DirectInstance instance (bundle);
        ASSERT_NE (instance.controller(), nullptr) << instance.error();
        instance.controller()->setComponentHandler (&host);

        {
            const RecordingComponentHandler::HostCall call (host, "setState");
            Vst3ReadStream stream (state);
            EXPECT_EQ (instance.component()->setState (&stream), Steinberg::kResultOk);
        }
        {
            const RecordingComponentHandler::HostCall call (host, "setComponentState");
            Vst3ReadStream stream (state);
            EXPECT_EQ (instance.controller()->setComponentState (&stream), Steinberg::kResultOk)
                << "a host that reads another answer as a controller that did not take the state keeps stale values";
        }

        EXPECT_TRUE (host.fromInside.isEmpty()) << host.fromInside.joinIntoString ("; ");

        const auto page = loadFactoryPresetInProcess (name, error);
        ASSERT_NE (page, nullptr) << error;
        const auto& parameters = page->getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};
            ASSERT_EQ (instance.controller()->getParameterInfo (i, info), Steinberg::kResultOk);
            const juce::String title (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
            ASSERT_EQ (title, parameters[i]->getName (128)) << "the controller lists the parameters in the processor's order";
            EXPECT_EQ (instance.controller()->getParamNormalized (info.id), (double) parameters[i]->getValue()) << title;
        }
    }
}

// The reader the checks above trust: each way a preset file can be out of shape is refused, with its reason.
TEST (FactoryVst3Presets, TheReaderRefusesFilesOutOfShape)
{
    const auto good = bytesOf (presetFilesByName().begin()->second);
    juce::String error;
    const auto parsed = Vst3PresetFile::parse (good, error);
    ASSERT_TRUE (parsed.has_value()) << error;

    const auto listOffset = (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (good.getData()) + 40);
    const auto firstEntry = listOffset + 8;

    struct Damage
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> apply;
        const char* reason;
    };

    const auto put64 = [] (juce::MemoryBlock& b, size_t at, juce::int64 v)
    {
        const auto little = (juce::int64) juce::ByteOrder::swapIfBigEndian ((juce::uint64) v);
        b.copyFrom (&little, (int) at, 8);
    };

    const std::vector<Damage> damages {
        { "cut inside the header", [] (auto& b) { b.setSize (20); }, "shorter than the header" },
        { "another magic", [] (auto& b) { b[0] = 'X'; }, "no \"VST3\"" },
        { "a class ID with a non-hex digit", [] (auto& b) { b[10] = 'Z'; }, "32 hex digits" },
        { "the list offset past the end", [&] (auto& b) { put64 (b, 40, (juce::int64) b.getSize() + 8); }, "outside the file" },
        { "the list offset into the header", [&] (auto& b) { put64 (b, 40, 12); }, "outside the file" },
        { "the last byte cut", [] (auto& b) { b.setSize (b.getSize() - 1); }, "do not end the file" },
        { "a chunk reaching into the list", [&] (auto& b) { put64 (b, firstEntry + 12, (juce::int64) listOffset); }, "outside the data area" },
        { "both chunks named Comp", [&] (auto& b) { b.copyFrom ("Comp", (int) (firstEntry + 20), 4); }, "listed twice" },
    };

    for (const auto& damage : damages)
    {
        auto bytes = good;
        damage.apply (bytes);
        error.clear();
        EXPECT_FALSE (Vst3PresetFile::parse (bytes, error).has_value()) << damage.what;
        EXPECT_TRUE (error.contains (damage.reason)) << damage.what << ": " << error;
    }
}

