// A project saved with one instance of the built Vantaro.vst3 and reopened in another, through the
// framework's VST3 hosting as a DAW does it.

#include "processor/VantaroAudioProcessor.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/StateContent.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3HostState.h"

#include <gtest/gtest.h>

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };

    std::unique_ptr<juce::AudioPluginInstance> loadInstance()
    {
        juce::String error;
        auto instance = loadHostedPlugin (bundle, 48000.0, 256, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Parameter changes a host makes reach the plug-in with the next audio block, as in a running DAW.
    void processOneBlock (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }
}

TEST (HostStateRoundTrip, ASecondInstanceComesBackWithEveryValueAssignmentAndStepOfTheFirst)
{
    // Assignments and step tables are written by the editor, which a host cannot drive: the first instance
    // receives them the way a reopened project delivers them, as a plug-in chunk.
    VantaroAudioProcessor author;
    writeEveryAssignment (author.apvts.state);
    writeEveryRandomStep (author.apvts.state);
    juce::MemoryBlock authoredChunk;
    author.getStateInformation (authoredChunk);
    const auto expectedModulation = describeModulationContent (author.apvts.state);

    auto first = loadInstance();
    ASSERT_NE (first, nullptr);
    const auto authored = hostStateCarrying (authoredChunk);
    first->setStateInformation (authored.getData(), (int) authored.getSize());
    ASSERT_EQ (describeModulationContent (pluginStateOf (*first)), expectedModulation);

    // Then the host automates every parameter away from its default.
    const auto expectedValues = setEveryParameterAwayFromDefault (*first);
    processOneBlock (*first);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    first.reset();

    auto second = loadInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restoredValues = readEveryParameter (*second);
    ASSERT_EQ (restoredValues.size(), expectedValues.size());

    // Values the host sent between the steps of a stepped range ("size" moves in 0.01 ms) come back on the
    // nearest step, a few millionths away; every value was sent at least 0.1 away from its default.
    constexpr auto gridTolerance = 1.0e-4f;

    for (size_t i = 0; i < expectedValues.size(); ++i)
        EXPECT_NEAR (restoredValues[i], expectedValues[i], gridTolerance)
            << "parameter " << i << " (" << second->getParameters()[(int) i]->getName (64) << ")";

    EXPECT_EQ (describeModulationContent (pluginStateOf (*second)), expectedModulation);
}
