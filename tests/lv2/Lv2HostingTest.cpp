// The built Vantaro.lv2 loaded through the framework's LV2 hosting (lilv underneath), as an LV2 host loads it:
// the same sound as the VST3 module, the same state through LV2's state interface, and the same safe answer
// to a host that breaks its promises.

#include "params/ParamIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/StateContent.h"
#include "tests/support/TestSignals.h"
#include "tools/hostkit/HostedLv2Plugin.h"
#include "tools/hostkit/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    const juce::File lv2Bundle { VANTARO_LV2_BUNDLE };
    const juce::File vst3Bundle { VANTARO_VST3_BUNDLE };
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int settled = 2 * blockSize; // the engine ramps from its start values over the first 20 ms

    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (double rate = sampleRate, int block = blockSize)
    {
        juce::String error;
        auto instance = loadHostedLv2Plugin (lv2Bundle, JucePlugin_LV2URI, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::String error;
        auto instance = loadHostedPlugin (vst3Bundle, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    bool isLv2 (const juce::AudioPluginInstance& instance)
    {
        return instance.getPluginDescription().pluginFormatName == "LV2";
    }

    // Sets a parameter to a value in its own units (dB, ms, 0..1). The two hostings normalise differently: VST3
    // hands the plug-in's own normalised value through, while LV2 describes the plain range and the framework's
    // LV2 hosting maps it linearly.
    void setPlainValue (juce::AudioPluginInstance& instance, const char* id, float plain)
    {
        VantaroAudioProcessor reference;   // the ranges, from the code both formats are built from
        auto* ours = reference.apvts.getParameter (id);
        ASSERT_NE (ours, nullptr) << id;
        const auto& range = ours->getNormalisableRange();
        const auto normalised = isLv2 (instance) ? (plain - range.start) / (range.end - range.start)
                                                 : ours->convertTo0to1 (plain);

        for (auto* parameter : instance.getParameters())
        {
            if (parameter->getName (64) == ours->getName (64))
            {
                parameter->setValueNotifyingHost (normalised);
                return;
            }
        }

        FAIL() << "the hosted plug-in has no parameter named " << ours->getName (64);
    }

    void render (juce::AudioProcessor& instance, juce::AudioBuffer<float>& signal, int block = blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < signal.getNumSamples(); start += block)
        {
            const int n = std::min (block, signal.getNumSamples() - start);
            juce::AudioBuffer<float> part (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
            instance.processBlock (part, midi);
        }
    }

    struct Setting
    {
        const char* id;
        float plain;
    };

    juce::AudioBuffer<float> renderWith (juce::AudioPluginInstance& instance, const std::vector<Setting>& settings,
                                         const juce::AudioBuffer<float>& input)
    {
        instance.prepareToPlay (sampleRate, blockSize);

        for (const auto& s : settings)
            setPlainValue (instance, s.id, s.plain);

        auto output = input;
        render (instance, output);
        instance.releaseResources();
        return output;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
    {
        float largest = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = from; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

        return largest;
    }

    double rmsFrom (const juce::AudioBuffer<float>& buffer, int from)
    {
        double sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = from; i < buffer.getNumSamples(); ++i)
                sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);

        return std::sqrt (sum / (buffer.getNumChannels() * (buffer.getNumSamples() - from)));
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
}

TEST (Lv2Hosting, TheDryPathAtMinusSixDecibelsIsTheInputTimesItsGain)
{
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);

    const auto input = noise (2, (int) sampleRate, 0.1f, 11);
    const auto output = renderWith (*plugin, { { ParamIds::blend, 0.0f }, { ParamIds::level, -6.0f } }, input);

    const auto gain = std::pow (10.0f, -6.0f / 20.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = settled; i < output.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i) * gain, 1.0e-6f)
                << "channel " << c << " sample " << i;
}

// The wet path places its grains at random, seeded differently in every instance; the dry path is exact. Every
// setting here keeps the output dry, with parameters of the wet path and the colour stage moved as well: none
// of them may leak into it, whichever format carries them.
TEST (Lv2Hosting, SoundsExactlyAsTheVst3ModuleOnTheDryPath)
{
    auto lv2 = loadLv2();
    auto vst3 = loadVst3();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const auto input = noise (2, (int) sampleRate / 2, 0.2f, 12);

    const std::vector<std::vector<Setting>> cases {
        { { ParamIds::blend, 0.0f } },
        { { ParamIds::blend, 0.0f }, { ParamIds::level, -24.0f } },
        { { ParamIds::blend, 0.0f }, { ParamIds::level, 12.0f } },
        { { ParamIds::blend, 0.0f }, { ParamIds::level, -3.5f }, { ParamIds::size, 700.0f }, { ParamIds::density, 200.0f },
          { ParamIds::drive, 0.8f }, { ParamIds::damp, -0.5f }, { ParamIds::regen, 0.9f } },
    };

    for (size_t k = 0; k < cases.size(); ++k)
    {
        const auto& settings = cases[k];
        const auto fromLv2 = renderWith (*lv2, settings, input);
        const auto fromVst3 = renderWith (*vst3, settings, input);

        EXPECT_EQ (largestDifference (fromLv2, fromVst3, settled), 0.0f) << "case " << k;
    }

    // The latency each host read back (LV2: the latency port, written every block): none, in both formats.
    EXPECT_EQ (lv2->getLatencySamples(), 0);
    EXPECT_EQ (vst3->getLatencySamples(), 0);
}

TEST (Lv2Hosting, TheWetPathIsAsLoudAsTheVst3Modules)
{
    // Grains fall at random, so the two renderings differ sample by sample; a parameter that reached the engine
    // in other units (a plain value taken as normalised, a skew lost) would change the level far more than that.
    auto lv2 = loadLv2();
    auto vst3 = loadVst3();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const auto input = noise (2, 2 * (int) sampleRate, 0.2f, 13);
    const std::vector<Setting> wet { { ParamIds::blend, 1.0f }, { ParamIds::size, 120.0f }, { ParamIds::density, 150.0f } };
    const auto fromLv2 = renderWith (*lv2, wet, input);
    const auto fromVst3 = renderWith (*vst3, wet, input);

    const int skip = (int) sampleRate / 2;
    const auto lv2Db = juce::Decibels::gainToDecibels (rmsFrom (fromLv2, skip));
    const auto vst3Db = juce::Decibels::gainToDecibels (rmsFrom (fromVst3, skip));
    EXPECT_NEAR (lv2Db, vst3Db, 1.5) << "LV2 " << lv2Db << " dB, VST3 " << vst3Db << " dB";
    EXPECT_GT (largestDifference (fromLv2, input, skip), 0.01f) << "the LV2 output is the effect, not the input";
}

//==============================================================================
namespace
{
    // The framework's LV2 plug-in keeps its whole state as one string property holding the base64 of the same
    // chunk the VST3 module saves. The framework's LV2 hosting saves an instance as Turtle text (lilv's state
    // format) in which that property appears once.
    const juce::String stateProperty = juce::String (JucePlugin_LV2URI) + ":StateString";

    juce::Range<int> chunkTextIn (const juce::String& hostState)
    {
        const auto key = hostState.indexOf (stateProperty);

        if (key < 0)
            return {};

        auto start = hostState.indexOfChar (key + stateProperty.length(), '"');

        while (start >= 0 && hostState[start] == '"')
            ++start;

        const auto end = start >= 0 ? hostState.indexOfChar (start, '"') : -1;
        return end > start ? juce::Range<int> (start, end) : juce::Range<int>();
    }

    juce::String hostStateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        return block.toString();
    }

    juce::MemoryBlock pluginChunkOf (juce::AudioPluginInstance& instance)
    {
        const auto text = hostStateOf (instance);
        const auto range = chunkTextIn (text);
        juce::MemoryBlock chunk;
        chunk.fromBase64Encoding (text.substring (range.getStart(), range.getEnd()));
        return chunk;
    }

    // What a project saved by a host that already held this chunk would give the plug-in back.
    void restorePluginChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
    {
        const auto text = hostStateOf (instance);
        const auto range = chunkTextIn (text);
        ASSERT_FALSE (range.isEmpty()) << "no " << stateProperty << " in the host's state:\n" << text;

        const auto replaced = text.replaceSection (range.getStart(), range.getLength(), chunk.toBase64Encoding());
        instance.setStateInformation (replaced.toRawUTF8(), (int) replaced.getNumBytesAsUTF8());
    }
}

TEST (Lv2HostingState, ASecondInstanceComesBackWithEveryValueAssignmentAndStepOfTheFirst)
{
    // Assignments and step tables are written by the editor, which a host cannot drive: the first instance
    // receives them, with every parameter away from its default, the way a reopened project delivers them.
    VantaroAudioProcessor author;
    auto expectedValues = setEveryParameterAwayFromDefault (author);
    writeEveryAssignment (author.apvts.state);
    writeEveryRandomStep (author.apvts.state);
    juce::MemoryBlock authored;
    author.getStateInformation (authored);

    auto first = loadLv2();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (sampleRate, blockSize);
    restorePluginChunk (*first, authored);

    // Then the host moves one parameter through LV2's own channel (a patch:Set on the control port); it
    // reaches the plug-in with the next block and must be in what is saved.
    constexpr float hostLevel = -7.5f;
    setPlainValue (*first, ParamIds::level, hostLevel);
    auto silence = noise (2, blockSize, 0.0f, 0);
    render (*first, silence);

    VantaroAudioProcessor reference;
    auto* level = reference.apvts.getParameter (ParamIds::level);
    expectedValues[(size_t) reference.getParameters().indexOf (level)] = level->convertTo0to1 (hostLevel);

    const auto saved = hostStateOf (*first);
    first.reset();

    auto second = loadLv2();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.toRawUTF8(), (int) saved.getNumBytesAsUTF8());

    // Read back through our own processor: the chunk the second instance would save is the one it holds.
    const auto chunk = pluginChunkOf (*second);
    ASSERT_GT (chunk.getSize(), 0u) << "no chunk in the second instance's state";
    VantaroAudioProcessor reader;
    reader.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto restoredValues = readEveryParameter (reader);
    ASSERT_EQ (restoredValues.size(), expectedValues.size());

    for (size_t i = 0; i < expectedValues.size(); ++i)
        EXPECT_NEAR (restoredValues[i], expectedValues[i], 1.0e-4f)
            << "parameter " << i << " (" << reader.getParameters()[(int) i]->getName (64) << ")";

    EXPECT_EQ (describeModulationContent (reader.apvts.state), describeModulationContent (author.apvts.state));
}

//==============================================================================
// A host that breaks its promises gets what it gets through the VST3 module: no crash, and sound that is
// finite and, on the dry path, exact.
TEST (Lv2HostingBadInput, ABlockLargerThanAnnouncedIsProcessedWhole)
{
    constexpr int promised = 64;
    auto plugin = loadLv2 (sampleRate, promised);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (sampleRate, promised);
    setPlainValue (*plugin, ParamIds::blend, 0.0f);

    const auto input = noise (2, 16384, 0.1f, 14);
    auto output = input;
    juce::MidiBuffer midi;
    plugin->processBlock (output, midi);

    ASSERT_TRUE (allFinite (output));
    EXPECT_LE (largestDifference (output, input, settled), 1.0e-6f);
}

// The framework's VST3 hosting refuses a sample rate of 0 itself (it asserts before the module sees it), so the
// reference is our processor run in-process at 0 Hz: what the VST3 module does with it.
TEST (Lv2HostingBadInput, ASampleRateOfZeroGivesTheSameFiniteSoundAsOurProcessor)
{
    auto lv2 = loadLv2 (0.0, blockSize);
    ASSERT_NE (lv2, nullptr);
    lv2->prepareToPlay (0.0, blockSize);
    setPlainValue (*lv2, ParamIds::blend, 0.0f);   // the dry path: the wet one is seeded per instance

    VantaroAudioProcessor ours;
    ours.prepareToPlay (0.0, blockSize);
    ours.apvts.getParameter (ParamIds::blend)->setValueNotifyingHost (0.0f);

    const auto input = noise (2, (int) sampleRate / 2, 0.2f, 15);
    auto fromLv2 = input;
    auto fromOurs = input;
    render (*lv2, fromLv2);
    render (ours, fromOurs);

    ASSERT_TRUE (allFinite (fromLv2));
    EXPECT_EQ (largestDifference (fromLv2, fromOurs, 0), 0.0f);
}
