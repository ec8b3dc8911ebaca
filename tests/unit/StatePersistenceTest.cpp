/*
 * Saves a processor's state as a host chunk or preset file, loads it into another processor and
 * checks what arrived, what was kept and what was refused. The fixture holds two processors:
 * typically source, or a copy of its tree, is shaped first, turned into a chunk and restored into
 * target. Trees altered by hand go through the same binary wrapper as saved ones, so they reach
 * the restore path in the form a host would hand over.
 */
#include "presets/GlobalSettings.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/StateContent.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock chunkFromXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    // copyState first writes parameter values still waiting to reach the tree, so two texts can be
    // compared right after a change without waiting for the framework's timer.
    juce::String stateText (VantaroAudioProcessor& processor)
    {
        return processor.apvts.copyState().toXmlString();
    }

    // A processor whose whole state differs from a fresh one: every parameter, all assignments, all steps and
    // both root properties the host project carries.
    void configure (VantaroAudioProcessor& processor)
    {
        setEveryParameterAwayFromDefault (processor);
        writeEveryAssignment (processor.apvts.state);
        writeEveryRandomStep (processor.apvts.state);
        processor.apvts.state.setProperty (StateIds::currentPreset, "Somewhere Else", nullptr);
        processor.apvts.state.setProperty (StateIds::uiScalePercent, 137.5, nullptr);
    }

    class StatePersistence : public ::testing::Test
    {
    protected:
        // Declared first, so the folder is in place before either processor is constructed and
        // goes away only after both are destroyed.
        ScopedPresetFolder presetFolder;
        VantaroAudioProcessor source;
        VantaroAudioProcessor target;

        // Leaves one undoable step behind. The size must not already be 500, because the tree
        // records nothing when a property is set to the value it has. A failed ASSERT returns from
        // this helper only; the calling test goes on.
        void editThroughUndo (VantaroAudioProcessor& processor)
        {
            processor.apvts.state.getChildWithProperty ("id", "size").setProperty ("value", 500.0f, &processor.undoManager);
            ASSERT_TRUE (processor.undoManager.canUndo());
        }
    };
}

TEST_F (StatePersistence, HostChunkRoundTripReproducesTheWholeState)
{
    configure (source);
    const auto expectedParameters = readEveryParameter (source);
    const auto chunk = chunkOf (source);

    // The framework's binary XML wrapper: magic "VC2!", length, single-line XML of the "PARAMETERS" tree, zero.
    ASSERT_GT (chunk.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length counts the text alone: total size less 4 bytes of magic, 4 of length and the
    // closing zero, so a chunk of 1009 bytes must state 1000. The size check above keeps the
    // subtraction from wrapping.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 (bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 40);
    EXPECT_TRUE (text.contains ("<PARAMETERS "));

    restore (target, chunk);

    EXPECT_EQ (readEveryParameter (target), expectedParameters);
    EXPECT_EQ (describeModulationContent (target.apvts.state), describeModulationContent (source.apvts.state));
    EXPECT_EQ (target.apvts.state[StateIds::currentPreset].toString(), "Somewhere Else");
    EXPECT_DOUBLE_EQ ((double) target.apvts.state[StateIds::uiScalePercent], 137.5);
    EXPECT_EQ ((int) target.apvts.state[StateIds::stateVersion], 1);
}

TEST_F (StatePersistence, MalformedChunksLeaveTheStateExactlyAsItWas)
{
    // Target is far from its defaults and source is still fresh, so a bad chunk that reset target
    // or was applied even in part would change the text.
    configure (target);
    const auto before = stateText (target);
    const auto valid = chunkOf (source);

    // Overwrites bytes in a copy, so valid stays usable for the next case. Offset 0 reaches the
    // magic, offset 4 the little-endian length; the replacement must fit inside the chunk.
    auto withBytes = [&valid] (size_t offset, std::initializer_list<juce::uint8> replacement)
    {
        auto chunk = valid;
        for (auto byte : replacement)
            static_cast<juce::uint8*> (chunk.getData())[offset++] = byte;
        return chunk;
    };

    juce::MemoryBlock garbage (4096);
    juce::Random random (1234);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    juce::XmlElement otherPlugin ("OTHER_PLUGIN_STATE");
    otherPlugin.createNewChildElement ("PARAM")->setAttribute ("id", "size");

    // The 8-byte case is a bare header without the text it promises. Bytes 10 00 00 80 read as
    // 0x80000010, which is -2147483632 as a signed int. The truncated case still states the full
    // length but has only half the bytes.
    const struct { const char* name; juce::MemoryBlock chunk; } cases[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", withBytes (0, { 'V', 'C', '3', '!' }) },
        { "length 0", withBytes (4, { 0, 0, 0, 0 }) },
        { "length with top bit", withBytes (4, { 0x10, 0, 0, 0x80 }) },
        { "truncated XML", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "another root tag", chunkFromXml (otherPlugin) },
        { "random garbage", garbage },
    };

    // Target is not configured again between cases, so a chunk that gets through can make the
    // later cases fail as well; look at the first failure.
    for (const auto& c : cases)
    {
        restore (target, c.chunk);
        EXPECT_EQ (stateText (target), before) << c.name;
    }

    target.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateText (target), before) << "null data";
}

TEST_F (StatePersistence, LowerCaseRootIsAcceptedAndTheLiveTreeKeepsItsType)
{
    configure (source);
    auto xml = source.apvts.copyState().createXml();
    xml->setTagName ("parameters");

    restore (target, chunkFromXml (*xml));

    EXPECT_EQ (readEveryParameter (target), readEveryParameter (source));
    EXPECT_TRUE (target.apvts.state.hasType (StateIds::parameters));
    EXPECT_TRUE (stateText (target).contains ("<PARAMETERS "));
}

TEST_F (StatePersistence, AnyStoredVersionComesBackAsOne)
{
    const struct { const char* name; juce::var version; } cases[] = {
        { "missing", juce::var() }, { "7", 7 }, { "0", 0 }, { "text", "one" },
    };

    for (const auto& c : cases)
    {
        auto state = source.apvts.copyState();
        if (c.version.isVoid())
            state.removeProperty (StateIds::stateVersion, nullptr);
        else
            state.setProperty (StateIds::stateVersion, c.version, nullptr);

        restore (target, chunkFromXml (*state.createXml()));

        // Values that come from XML are text, and the text "1" also converts to 1, so the type is
        // checked apart from the number: the restore has to put an int there.
        EXPECT_TRUE (target.apvts.state[StateIds::stateVersion].isInt()) << c.name;
        EXPECT_EQ ((int) target.apvts.state[StateIds::stateVersion], 1) << c.name;
    }
}

TEST_F (StatePersistence, OnlyAPresetLoadRequestsAClearAndItKeepsTheEditorScale)
{
    // Clearing on preset load is switched on, as otherwise the unset flag after the host restore
    // would prove nothing.
    writeGlobalSettings (100.0, true);
    configure (source);
    // Three different scales tell the writers apart: 150 is target's own, 137.5 comes with the
    // chunk and 80 with the preset file.
    target.apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr);

    // A host restore takes the chunk's scale and never clears the memory.
    editThroughUndo (target);
    restore (target, chunkOf (source));
    EXPECT_FALSE (target.clearRequested.load());
    EXPECT_DOUBLE_EQ ((double) target.apvts.state[StateIds::uiScalePercent], 137.5);
    EXPECT_FALSE (target.undoManager.canUndo());

    // A preset load keeps the scale the editor has now, even against a preset file that carries one.
    target.apvts.state.setProperty (StateIds::uiScalePercent, 150.0, nullptr);
    auto presetState = source.apvts.copyState();
    presetState.setProperty (StateIds::uiScalePercent, 80.0, nullptr);
    PresetManager::writePresetFile (PresetManager::getPresetFile ("Scaled"), presetState, false);
    target.presetManager.refresh();

    editThroughUndo (target);
    target.presetManager.loadPreset (target.presetManager.indexOf ("Scaled"));

    EXPECT_TRUE (target.clearRequested.load());
    EXPECT_DOUBLE_EQ ((double) target.apvts.state[StateIds::uiScalePercent], 150.0);
    EXPECT_FALSE (target.undoManager.canUndo());
    EXPECT_EQ (readEveryParameter (target), readEveryParameter (source));
    EXPECT_EQ (describeModulationContent (target.apvts.state), describeModulationContent (source.apvts.state));
}

TEST_F (StatePersistence, PresetLoadLeavesTheMemoryAloneWhenTheSettingIsOff)
{
    writeGlobalSettings (100.0, false);
    target.presetManager.savePreset ("Quiet");

    target.presetManager.loadPreset (target.presetManager.indexOf ("Quiet"));

    EXPECT_FALSE (target.clearRequested.load());
    EXPECT_FALSE (target.apvts.state.hasProperty (StateIds::uiScalePercent)); // no scale before, none after
}

TEST_F (StatePersistence, RestoreSelectsTheNamedPresetWithoutRewritingTheName)
{
    target.presetManager.savePreset ("Echo");
    target.presetManager.savePreset ("Dust");
    const auto echo = target.presetManager.indexOf ("Echo");
    // Index 0 is what unknown names fall back to, so the match has to sit elsewhere for the first
    // case to prove a lookup.
    ASSERT_GT (echo, 0);

    // Only the marker of edits kept under no preset restores them as such, still unsaved; every other name
    // reads as it always has.
    const struct { juce::String stored; int expectedIndex; bool modified; } cases[] = {
        { "echo", echo, false }, // names compare ignoring case
        { "Gone", 0, false },    // a preset this machine does not have
        { "", 0, false },
        { StateIds::noPresetMarker, PresetManager::noPreset, true },
    };

    for (const auto& c : cases)
    {
        source.apvts.state.setProperty (StateIds::currentPreset, c.stored, nullptr);
        // Each pass starts from an edited target, so an unmodified result must come from the
        // restore. The pass before brought back source's size, which makes 700 a real change
        // again.
        target.apvts.state.getChildWithProperty ("id", "size").setProperty ("value", 700.0f, nullptr);
        ASSERT_TRUE (target.presetManager.isModified());

        int notifications = 0;
        // Attached after the edit, so only the restore is counted, and detached before the counter
        // it refers to goes out of scope. The notification has to arrive during the restore
        // itself.
        target.presetManager.onPresetStateChanged = [&notifications] { ++notifications; };
        restore (target, chunkOf (source));
        target.presetManager.onPresetStateChanged = nullptr;

        EXPECT_EQ (target.presetManager.getCurrentIndex(), c.expectedIndex) << c.stored;
        EXPECT_EQ (target.apvts.state[StateIds::currentPreset].toString(), c.stored) << c.stored;
        EXPECT_EQ (target.presetManager.isModified(), c.modified) << c.stored;
        EXPECT_EQ (notifications, 1) << c.stored;
    }
}

TEST_F (StatePersistence, ParametersAbsentFromARestoredStateOrPresetKeepTheirValues)
{
    // Target is away from its defaults and source is at them, so a kept value and a restored one
    // cannot be mistaken for each other.
    setEveryParameterAwayFromDefault (target);
    const auto before = readEveryParameter (target);

    // A state from an older or a foreign writer: no entries at all for these parameters.
    auto state = source.apvts.copyState();
    for (const auto* id : { "blend", "damp", "lfo2Rate", "contentionMode", "stfu" })
        state.removeChild (state.getChildWithProperty (StateIds::parameterEntryId, id), nullptr);

    // Walks both processors by one index, as instances of the same class list their parameters in
    // the same order. A parameter whose entry was removed must hold target's earlier value, any
    // other one source's value.
    const auto kept = [&] (const char* where)
    {
        const auto after = readEveryParameter (target);
        const auto& parameters = target.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->getParameterID();
            const auto absent = ! state.getChildWithProperty (StateIds::parameterEntryId, id).isValid();
            const auto expected = absent ? before[(size_t) i] : source.getParameters()[i]->getValue();
            EXPECT_FLOAT_EQ (after[(size_t) i], expected) << where << ": " << id << (absent ? " (absent)" : "");
        }
    };

    restore (target, chunkFromXml (*state.createXml()));
    kept ("restored");

    // The first restore moved the parameters it had entries for to source's values, so the
    // starting point that before describes is set up again.
    setEveryParameterAwayFromDefault (target);
    PresetManager::writePresetFile (PresetManager::getPresetFile ("Partial"), state, false);
    target.presetManager.refresh();
    target.presetManager.loadPreset (target.presetManager.indexOf ("Partial"));
    kept ("preset");
}

TEST_F (StatePersistence, AChunkSavesTheSameFromEveryInstanceWhateverItsEntriesHold)
{
    // Values as a foreign or damaged project may carry them: between two steps, as text, out of range. Whether
    // a parameter already held its value before the restore must not change what is saved afterwards.
    const struct { const char* id; const char* value; } entries[] = {
        { "size", "500.004" }, { "density", "x" }, { "level", "1e30" }, { "lfo1Rate", "-inf" }, { "contentionMode", "1.4" },
    };

    auto state = source.apvts.copyState();

    for (const auto& e : entries)
        state.getChildWithProperty (StateIds::parameterEntryId, e.id).setProperty (StateIds::parameterEntryValue, e.value, nullptr);

    const auto chunk = chunkFromXml (*state.createXml());
    restore (target, chunk);
    restore (target, chunk); // now every parameter already holds the value its entry asks for

    // Fresh takes the chunk once, starting from defaults, while target has taken it twice. Equal
    // output means the saved state depends on the chunk and not on what the instance held before.
    VantaroAudioProcessor fresh;
    restore (fresh, chunk);
    EXPECT_EQ (stateText (target), stateText (fresh));
    EXPECT_EQ (chunkOf (target), chunkOf (fresh));
}

TEST_F (StatePersistence, EachParameterTakesItsFirstEntryWhateverElseCarriesItsId)
{
    // A damaged or hostile state where later children carry a parameter's ID too: the framework would give the
    // parameter the last of them, unchecked. Each parameter takes its first entry, and the state keeps one.
    auto state = source.apvts.copyState();
    // The lookup returns the first match; read before the duplicates are appended, these are the
    // values that must win.
    const auto firstSize = (double) state.getChildWithProperty (StateIds::parameterEntryId, "size")[StateIds::parameterEntryValue];
    const auto firstDensity = (double) state.getChildWithProperty (StateIds::parameterEntryId, "density")[StateIds::parameterEntryValue];

    const auto append = [&state] (const juce::Identifier& type, const char* id, const juce::var& value)
    {
        juce::ValueTree child (type);
        child.setProperty (StateIds::parameterEntryId, id, nullptr);
        child.setProperty (StateIds::parameterEntryValue, value, nullptr);
        state.appendChild (child, nullptr);
    };

    append (StateIds::parameterEntry, "size", "nan");
    append (StateIds::parameterEntry, "size", 1.0e30);
    append ("MODMATRIX", "density", -5.0);

    const auto chunk = chunkFromXml (*state.createXml());
    restore (target, chunk);   // a framework assertion here fails the test

    // The parameter stores a float, so the expected double is narrowed first; a value such as 0.1
    // would otherwise differ in its later digits.
    EXPECT_DOUBLE_EQ (target.apvts.getRawParameterValue ("size")->load(), (float) firstSize);
    EXPECT_DOUBLE_EQ (target.apvts.getRawParameterValue ("density")->load(), (float) firstDensity);

    // Children of any type are counted: a MODMATRIX child that still carried the density id would
    // make that count 2.
    int sizeEntries = 0, densityCarriers = 0;

    for (const auto& child : target.apvts.state)
    {
        sizeEntries += child[StateIds::parameterEntryId] == juce::var ("size") ? 1 : 0;
        densityCarriers += child[StateIds::parameterEntryId] == juce::var ("density") ? 1 : 0;
    }

    EXPECT_EQ (sizeEntries, 1);
    EXPECT_EQ (densityCarriers, 1);

    // Saving and restoring once more must change nothing, so one restore is enough to settle a
    // damaged state.
    const auto saved = chunkOf (target);
    restore (target, saved);
    EXPECT_EQ (chunkOf (target), saved);
}
