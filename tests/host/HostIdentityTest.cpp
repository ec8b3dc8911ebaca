// The built Vantaro.vst3 as a DAW sees it: scanned through its factory and loaded through the framework's
// VST3 hosting.

#include "tools/hostkit/BusLayoutCases.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ModuleLocation.h"

#include <gtest/gtest.h>

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };

    class HostedVantaro : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = loadHostedPlugin (bundle, 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (HostedVantaro, DescribesItselfAsTheVantaroEffectByDrusk)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Vantaro");
    EXPECT_EQ (description.manufacturerName, "Drusk");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedVantaro, Publishes45ParametersInHostOrderThenTheWrappersBypass)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 46);

    const char* effectNames[] = { "size", "density", "spray", "regen", "blend", "reverse", "feedback mode",
                                  "damp", "drive", "fall", "clip mode", "level", "stfu" };
    const char* effectGroups[] = { "grain", "grain", "grain", "memory", "memory", "memory", "memory",
                                   "color", "color", "color", "color", "output", "output" };
    const char* lfoNames[] = { " shape", " rate", " sync", " division", " depth", " phase", " chaos", " lag" };

    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (64), effectNames[i]) << "index " << i;
        EXPECT_EQ (groupPathOf (*plugin, *parameters[i]), effectGroups[i]) << "index " << i;
    }

    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k < 8; ++k)
        {
            const int index = 13 + 8 * (n - 1) + k;
            EXPECT_EQ (parameters[index]->getName (64), "lfo " + juce::String (n) + lfoNames[k]) << "index " << index;
            EXPECT_EQ (groupPathOf (*plugin, *parameters[index]), "lfo " + juce::String (n)) << "index " << index;
        }

    EXPECT_EQ (parameters[45]->getName (64), "Bypass");
    EXPECT_EQ (parameters[5]->getText (parameters[5]->getDefaultValue(), 64), "6 %");
    EXPECT_EQ (parameters[7]->getText (parameters[7]->getDefaultValue(), 64), "-42 %");
}

TEST_F (HostedVantaro, AcceptsMonoAndStereoLayoutsOnly)
{
    // A disabled input cannot be refused through VST3; the processor's own answer is checked in the unit tests.
    for (const auto& c : busLayoutCases())
    {
        if (! c.expressibleThroughVst3)
            continue;

        EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout (c)), c.accepted) << c.what;
    }
}

TEST_F (HostedVantaro, ReportsAThirtySecondTailAndNoLatency)
{
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 30.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    plugin->releaseResources();
}

TEST (ModuleFactory, RegistersComponentControllerAndCompatibilityClasses)
{
    juce::String error;
    const auto factory = readModuleFactory (findModuleBinary (bundle), error);
    ASSERT_TRUE (factory.has_value()) << error;

    EXPECT_EQ (factory->vendor, "Drusk");
    EXPECT_EQ (factory->url, "");
    EXPECT_EQ (factory->email, "");
    EXPECT_EQ (factory->flags, 16) << "Unicode";

    const struct { const char* category; const char* subCategories; const char* classId; } expected[] = {
        { "Audio Module Class", "Fx", "ABCDEF01 9182FAEB 4452534B 564E5452" },
        { "Component Controller Class", "Fx", "ABCDEF01 1234ABCD 4452534B 564E5452" },
        { "Plugin Compatibility Class", "", "ABCDEF01 C0DEF00D 4452534B 564E5452" },
    };

    ASSERT_EQ (factory->classes.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& c = factory->classes[i];
        SCOPED_TRACE (c.category.toStdString());
        EXPECT_EQ (c.category, expected[i].category);
        EXPECT_EQ (c.subCategories, expected[i].subCategories);
        EXPECT_EQ (c.classIdText(), expected[i].classId);
        EXPECT_EQ (c.name, "Vantaro");
        EXPECT_EQ (c.vendor, "Drusk");
        EXPECT_EQ (c.version, "1.0.0");
        EXPECT_EQ (c.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (c.cardinality, 0x7FFFFFFF) << "many instances";
        EXPECT_EQ (c.classFlags, 0u);
    }

    // Hosts create the compatibility class and read its JSON: a list of replaced class IDs, empty for a
    // plug-in that replaces none. A module may carry that list or a moduleinfo.json, not both.
    const auto& compatibility = factory->classes.back();
    EXPECT_TRUE (compatibility.compatibilityCreated);
    const auto json = juce::JSON::parse (compatibility.compatibilityJson);
    EXPECT_TRUE (json.isArray()) << compatibility.compatibilityJson;
    EXPECT_EQ (json.size(), 0) << compatibility.compatibilityJson;
    EXPECT_FALSE (bundle.getChildFile ("Contents/Resources/moduleinfo.json").exists());
}
