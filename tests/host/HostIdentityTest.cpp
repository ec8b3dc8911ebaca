// The built Vantaro.vst3 as a DAW sees it: scanned through its factory and loaded through the framework's
// VST3 hosting.

#include "tools/hostkit/BusLayoutCases.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ModuleLocation.h"

#include <gtest/gtest.h>

namespace
{
    // The hosted instance, the factory and moduleinfo.json are all reached through this one
    // bundle, so their answers can be held against each other.
    const juce::File bundle { VANTARO_VST3_BUNDLE };

    // Loads a new instance for each test, at 48 kHz with blocks of 512 samples. When the ASSERT in
    // SetUp fails, gtest skips the test body, which is why the tests use the pointer without
    // checking it.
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
    // The factory test below expects the same version text of each class, so a new version has to
    // be entered in both places.
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

// Checks parameters by position, so inserting or moving one fails here even when its name is
// right. The count is 13 effect parameters plus 4 LFOs of 8, which makes 45, and the bypass comes
// last.
TEST_F (HostedVantaro, Publishes45ParametersInHostOrderThenTheWrappersBypass)
{
    const auto& parameters = plugin->getParameters();
    // Has to stop the test on a mismatch, as the code below indexes up to 45 without checking.
    ASSERT_EQ (parameters.size(), 46);

    // Runs in parallel with effectGroups: entry i of each describes parameter i. A new effect
    // parameter needs an entry in both, and the 13 in the loop and in the LFO index raised with
    // them.
    const char* effectNames[] = { "size", "density", "spray", "regen", "blend", "reverse", "feedback mode",
                                  "damp", "drive", "fall", "clip mode", "level", "stfu" };
    const char* effectGroups[] = { "grain", "grain", "grain", "memory", "memory", "memory", "memory",
                                   "color", "color", "color", "color", "output", "output" };
    // The leading space is part of the joined name: "lfo 1" and " shape" give "lfo 1 shape".
    const char* lfoNames[] = { " shape", " rate", " sync", " division", " depth", " phase", " chaos", " lag" };

    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (64), effectNames[i]) << "index " << i;
        EXPECT_EQ (groupPathOf (*plugin, *parameters[i]), effectGroups[i]) << "index " << i;
    }

    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k < 8; ++k)
        {
            // n counts from 1 and k from 0. The sync of lfo 3 is at 13 + 8 * 2 + 2 = 31, and the
            // lag of lfo 4 at 13 + 8 * 3 + 7 = 44, right before the bypass.
            const int index = 13 + 8 * (n - 1) + k;
            EXPECT_EQ (parameters[index]->getName (64), "lfo " + juce::String (n) + lfoNames[k]) << "index " << index;
            EXPECT_EQ (groupPathOf (*plugin, *parameters[index]), "lfo " + juce::String (n)) << "index " << index;
        }

    EXPECT_EQ (parameters[45]->getName (64), "Bypass");
    // getText takes the normalised value, as getDefaultValue gives it, so this checks the default
    // and its formatting together, for "reverse" at 5 and "damp" at 7.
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

        // Compares with the expected answer instead of asking for true, so layouts that must be
        // refused are checked as well.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout (c)), c.accepted) << c.what;
    }
}

TEST_F (HostedVantaro, ReportsAThirtySecondTailAndNoLatency)
{
    // Tail and latency are asked of a prepared plug-in. The checks after this are EXPECTs, so
    // releaseResources is reached even when one fails.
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
    // Compared as a whole number, not by bit, so any further flag set beside this one fails too.
    EXPECT_EQ (factory->flags, 16) << "Unicode";

    // The order counts, as classes are matched by index, and the moduleinfo.json tests rely on it
    // by taking the first class as the audio module and the last as the compatibility class. The
    // IDs differ only in their second group.
    const struct { const char* category; const char* subCategories; const char* classId; } expected[] = {
        { "Audio Module Class", "Fx", "ABCDEF01 9182FAEB 4452534B 564E5452" },
        { "Component Controller Class", "Fx", "ABCDEF01 1234ABCD 4452534B 564E5452" },
        { "Plugin Compatibility Class", "", "ABCDEF01 C0DEF00D 4452534B 564E5452" },
    };

    // Stops before the loop could index past the end of a shorter class list.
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
    // plug-in that replaces none.
    const auto& compatibility = factory->classes.back();
    EXPECT_TRUE (compatibility.compatibilityCreated);
    const auto json = juce::JSON::parse (compatibility.compatibilityJson);
    EXPECT_TRUE (json.isArray()) << compatibility.compatibilityJson;
    // size() is also 0 for a value that is no array, such as the result of a failed parse, so this
    // means something only together with the isArray check.
    EXPECT_EQ (json.size(), 0) << compatibility.compatibilityJson;
}

namespace
{
    // A host that finds moduleinfo.json trusts it instead of loading the module, so the file must say what the
    // factory says: a stale or mistyped field shows the plug-in under a wrong name or version, or, for a class
    // ID, as a different plug-in.
    class ModuleInfoFile : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto file = bundle.getChildFile ("Contents/Resources/moduleinfo.json");
            ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
            // This overload of parse returns a Result, so malformed JSON fails with the parser's
            // message.
            const auto parsed = juce::JSON::parse (file.loadFileAsString(), info);
            ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
            ASSERT_TRUE (info.isObject());
        }

        juce::var info;
    };

    // Lists the property names of one level, without descending into nested objects. A value that
    // is no object gives an empty list.
    juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;

        if (auto* o = object.getDynamicObject())
            for (const auto& property : o->getProperties())
                keys.add (property.name.toString());

        return keys;
    }
}

TEST_F (ModuleInfoFile, StatesEveryFieldExactlyAsTheFactoryReportsIt)
{
    juce::String error;
    const auto factory = readModuleFactory (findModuleBinary (bundle), error);
    ASSERT_TRUE (factory.has_value()) << error;
    // front() and back() below need at least one class.
    ASSERT_FALSE (factory->classes.empty());

    // The module's name and version are those of its audio module class.
    EXPECT_EQ (info["Name"].toString(), factory->classes.front().name);
    EXPECT_EQ (info["Version"].toString(), factory->classes.front().version);

    const auto& factoryInfo = info["Factory Info"];
    EXPECT_EQ (factoryInfo["Vendor"].toString(), factory->vendor);
    EXPECT_EQ (factoryInfo["URL"].toString(), factory->url);
    EXPECT_EQ (factoryInfo["E-Mail"].toString(), factory->email);

    // With the factory's flags at 16, only "Unicode" has to be true; 16 & 1 and 16 & 8 are both 0,
    // so the other two have to be false.
    const struct { const char* key; int32_t bit; } flags[] = {
        { "Classes Discardable", 1 }, { "Component Non Discardable", 8 }, { "Unicode", 16 },
    };

    for (const auto& flag : flags)
    {
        const auto& value = factoryInfo["Flags"][flag.key];
        // A missing key would convert to false and pass for a flag that is not set, so the value
        // has to be a real boolean.
        EXPECT_TRUE (value.isBool()) << flag.key;
        EXPECT_EQ ((bool) value, (factory->flags & flag.bit) != 0) << flag.key;
    }

    // The same list of replaced classes as the compatibility class answers (none).
    const auto& compatibility = factory->classes.back();
    // The JSON compared next is taken from the last class, so that class has to be the
    // compatibility class.
    ASSERT_EQ (compatibility.category, "Plugin Compatibility Class");
    EXPECT_TRUE (info["Compatibility"].isArray());
    // Both sides are parsed and written out again on one line, so differences in spacing or line
    // breaks do not count.
    EXPECT_EQ (juce::JSON::toString (info["Compatibility"], true),
               juce::JSON::toString (juce::JSON::parse (compatibility.compatibilityJson), true));

    const auto* classes = info["Classes"].getArray();
    // getArray gives null when "Classes" is missing or is no list.
    ASSERT_NE (classes, nullptr);
    // The classes are then compared pairwise, so the file has to list them in the factory's order.
    ASSERT_EQ ((size_t) classes->size(), factory->classes.size());

    for (size_t i = 0; i < factory->classes.size(); ++i)
    {
        const auto& expected = factory->classes[i];
        const auto& c = classes->getReference ((int) i);
        SCOPED_TRACE (expected.category.toStdString());

        // The file holds the subcategories as a list, the factory as one string parted by "|".
        // Joining the list makes them comparable: one entry "Fx" gives "Fx", and an empty list
        // gives the compatibility class's empty string.
        juce::StringArray subCategories;
        if (const auto* list = c["Sub Categories"].getArray())
            for (const auto& item : *list)
                subCategories.add (item.toString());

        // The file writes class IDs without the spaces that classIdText puts between the groups.
        EXPECT_EQ (c["CID"].toString(), expected.classIdText().removeCharacters (" "));
        EXPECT_EQ (c["Category"].toString(), expected.category);
        EXPECT_EQ (c["Name"].toString(), expected.name);
        EXPECT_EQ (c["Vendor"].toString(), expected.vendor);
        EXPECT_EQ (c["Version"].toString(), expected.version);
        EXPECT_EQ (c["SDKVersion"].toString(), expected.sdkVersion);
        // A missing list would also join to an empty string and match the compatibility class, so
        // its presence is checked separately.
        EXPECT_TRUE (c["Sub Categories"].isArray());
        EXPECT_EQ (subCategories.joinIntoString ("|"), expected.subCategories);
        // A missing value would convert to 0, which is what the factory reports, so the kind is
        // checked before the number. A JSON integer may be held in 32 or 64 bits, and either will
        // do.
        EXPECT_TRUE (c["Class Flags"].isInt() || c["Class Flags"].isInt64());
        EXPECT_EQ ((juce::int64) c["Class Flags"], (juce::int64) expected.classFlags);
        EXPECT_EQ ((juce::int64) c["Cardinality"], (juce::int64) expected.cardinality);
    }
}

TEST_F (ModuleInfoFile, UsesOnlyKeysTheSdksReaderAccepts)
{
    // The SDK's reader rejects the whole file on a key it does not know, and hosts then fall back to loading
    // the module. Its keys, level by level:
    const auto& factoryInfo = info["Factory Info"];
    // These are the keys allowed, not the keys required: a missing one passes here.
    const struct { const char* where; juce::var object; juce::StringArray allowed; } levels[] = {
        { "top level", info, { "Name", "Version", "Factory Info", "Compatibility", "Classes" } },
        { "Factory Info", factoryInfo, { "Vendor", "URL", "E-Mail", "Flags" } },
        { "Flags", factoryInfo["Flags"], { "Classes Discardable", "Component Non Discardable", "Unicode" } },
    };

    for (const auto& level : levels)
        for (const auto& key : keysOf (level.object))
            EXPECT_TRUE (level.allowed.contains (key)) << level.where << ": " << key;

    // "Snapshots" is allowed although the field-by-field test above does not compare it, as the
    // factory reports nothing to hold it against.
    const juce::StringArray classKeys { "CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                        "Sub Categories", "Class Flags", "Cardinality", "Snapshots" };

    const auto* classes = info["Classes"].getArray();
    ASSERT_NE (classes, nullptr);

    for (const auto& c : *classes)
        for (const auto& key : keysOf (c))
            EXPECT_TRUE (classKeys.contains (key)) << c["Category"].toString() << ": " << key;
}
