#include "processor/HostTempo.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "params/LfoDivisions.h"
#include "params/ParamIds.h"
#include "params/ParameterLayout.h"
#include "tests/support/AllocationCounter.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Stands in for the host's transport. An empty position is a host that answers without information.
    struct TestPlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> position;

        juce::Optional<PositionInfo> getPosition() const override { return position; }

        void set (juce::Optional<double> bpm, bool playing, juce::Optional<double> ppq = {})
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (playing);
            info.setPpqPosition (ppq);
            position = info;
        }
    };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    class BlockProcessing : public ::testing::Test
    {
    protected:
        VantaroAudioProcessor processor;
        TestPlayHead playHead;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::MidiBuffer midi;
        juce::Random random { 7 };

        void SetUp() override
        {
            lastKnownBpm = 120.0; // process-wide: every test starts from a fresh process's value
            prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
        }

        void prepare (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            ASSERT_TRUE (processor.setBusesLayout (layout));
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void set (const juce::String& id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void assign (const juce::String& parameterId, int lfoNumber, double depth, ModDirection direction)
        {
            auto matrix = getOrCreateModMatrix (processor.apvts);
            const auto& ids = getModSlotIds (modTargets()[(size_t) modTargetIndexOf (parameterId)], lfoNumber);
            matrix.setProperty (ids.depth, depth, nullptr);
            matrix.setProperty (ids.dir, (int) direction, nullptr);
            matrix.setProperty (ids.enabled, true, nullptr);
        }

        void processNoise (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));

                processor.processBlock (buffer, midi);
            }
        }

        // A silent block comes out silent only when the memory and the grains were just cleared.
        bool silentBlockStaysSilent()
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            return buffer.getMagnitude (0, blockSize) == 0.0f;
        }

        // Fills the whole five-second memory, so that grains always have something to read.
        void fillMemory() { processNoise ((int) (5.5 * sampleRate / blockSize)); }

        double cycle() const { return processor.getLfoBank().getCyclePosition (0); }

        // The engine inputs the processor's audio thread would read now, for these LFO values and depths.
        EngineParams readEngineInputs (const float (&values)[numLfos], const float (&depths)[numLfos]) const
        {
            return processor.getEngineInputs().read (processor.getModRouter(), values, depths);
        }

        double cyclesOfOneBlock (double bpm) const { return bpm / 60.0 * blockSize / sampleRate; } // on "1/4"

        double advanceOfOneBlock()
        {
            const auto before = cycle();
            processor.processBlock (buffer, midi);
            auto advance = cycle() - before;
            return advance < 0.0 ? advance + 1.0 : advance;
        }
    };
}

TEST_F (BlockProcessing, SyncedLfosUseTheLastValidTempo)
{
    set (lfoSyncId (1), 1.0f);
    set (lfoDivId (1), (float) defaultLfoDivisionIndex); // "1/4": one cycle per beat

    EXPECT_NEAR (advanceOfOneBlock(), cyclesOfOneBlock (120.0), 1.0e-9) << "no play head: 120 BPM";

    processor.setPlayHead (&playHead);

    struct Step { const char* what; juce::Optional<double> bpm; bool answers; double expectedBpm; };
    const Step steps[] = {
        { "the host's tempo",        90.0,                                     true,  90.0 },
        { "a tempo of 0",            0.0,                                      true,  90.0 },
        { "a negative tempo",        -30.0,                                    true,  90.0 },
        { "an infinite tempo",       std::numeric_limits<double>::infinity(), true,  90.0 },
        { "an absurd tempo",         1.0e300,                                  true,  90.0 },
        { "no tempo in the answer",  {},                                       true,  90.0 },
        { "no answer at all",        {},                                       false, 90.0 },
        { "a new tempo",             150.0,                                    true,  150.0 },
    };

    for (const auto& step : steps)
    {
        playHead.position = {};
        if (step.answers)
            playHead.set (step.bpm, false);

        EXPECT_NEAR (advanceOfOneBlock(), cyclesOfOneBlock (step.expectedBpm), 1.0e-9) << step.what;
    }

    processor.setPlayHead (nullptr);
    EXPECT_NEAR (advanceOfOneBlock(), cyclesOfOneBlock (150.0), 1.0e-9) << "no play head: the last valid tempo";

    VantaroAudioProcessor other; // shared by every instance in the process
    other.setRateAndBufferSizeDetails (sampleRate, blockSize);
    other.prepareToPlay (sampleRate, blockSize);
    other.apvts.getParameter (lfoSyncId (1))->setValueNotifyingHost (1.0f);
    other.processBlock (buffer, midi);
    EXPECT_NEAR (other.getLfoBank().getCyclePosition (0), cyclesOfOneBlock (150.0), 1.0e-9);
}

// The LFOs run at the rate the grains were prepared at. The framework's own rate is only what a wrapper set, and may
// be missing (a processor prepared directly, as the tests and tools do) or ahead of the prepare (the VST3 wrapper
// takes a host's new rate in setupProcessing and prepares again only on activation).
TEST_F (BlockProcessing, FreeLfosRunAtThePreparedRateWhateverRateTheFrameworkHolds)
{
    struct Case { const char* what; double rateBefore; double prepared; double rateAfter; };
    const Case cases[] = {
        { "prepared directly",                     0.0,     96000.0, 0.0 },
        { "prepared as the wrappers prepare",      96000.0, 96000.0, 0.0 },
        { "a new rate given, not yet prepared at", 48000.0, 48000.0, 96000.0 },
    };

    for (const auto& c : cases)
    {
        VantaroAudioProcessor fresh;
        if (c.rateBefore > 0.0)
            fresh.setRateAndBufferSizeDetails (c.rateBefore, blockSize);
        fresh.prepareToPlay (c.prepared, blockSize);
        if (c.rateAfter > 0.0)
            fresh.setRateAndBufferSizeDetails (c.rateAfter, blockSize);

        fresh.processBlock (buffer, midi); // LFO 1 runs free at its default 1 Hz
        EXPECT_NEAR (fresh.getLfoBank().getCyclePosition (0), blockSize / c.prepared, 1.0e-6) << c.what;
    }
}

TEST_F (BlockProcessing, TransportStartRestartsTheLfosOnce)
{
    processor.setPlayHead (&playHead);
    const double oneBlock = 1.0 * blockSize / sampleRate; // LFO 1 runs free at its default 1 Hz

    playHead.set (120.0, false);
    processNoise (3);
    ASSERT_NEAR (cycle(), 3 * oneBlock, 1.0e-6);

    playHead.set (120.0, true, 0.0);
    processNoise (1);
    EXPECT_NEAR (cycle(), oneBlock, 1.0e-6) << "restarted on the first playing block";
    processNoise (1);
    EXPECT_NEAR (cycle(), 2 * oneBlock, 1.0e-6) << "not again while it keeps playing";

    playHead.set (120.0, false);
    processNoise (2);
    playHead.set (120.0, true, 0.0);
    processNoise (1);
    EXPECT_NEAR (cycle(), oneBlock, 1.0e-6) << "and again after a stop";
}

TEST_F (BlockProcessing, HoldingStfuClearsOnceAndAgainAfterOffAndOn)
{
    fillMemory();
    ASSERT_FALSE (silentBlockStaysSilent()) << "grains still sound from the memory";

    set (ParamIds::stfu, 1.0f);
    EXPECT_TRUE (silentBlockStaysSilent()) << "cleared on the block it turned on";

    fillMemory();
    EXPECT_FALSE (silentBlockStaysSilent()) << "held on, it does not clear again";

    set (ParamIds::stfu, 0.0f);
    fillMemory();
    set (ParamIds::stfu, 1.0f);
    EXPECT_TRUE (silentBlockStaysSilent()) << "off and on clears again";
}

TEST_F (BlockProcessing, AClearRequestIsHonouredOnceWhileStfuIsOn)
{
    set (ParamIds::stfu, 1.0f);
    fillMemory();

    processor.clearRequested = true;
    EXPECT_TRUE (silentBlockStaysSilent());
    EXPECT_FALSE (processor.clearRequested.load()) << "consumed";

    fillMemory();
    EXPECT_FALSE (silentBlockStaysSilent());
}

TEST_F (BlockProcessing, MonoInputReachesBothOutputs)
{
    prepare (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    set (ParamIds::blend, 0.0f);
    processNoise (8); // past the 20 ms ramp from the engine's start values

    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));
        buffer.setSample (1, i, 0.7f); // whatever the host left in the extra channel
    }

    juce::AudioBuffer<float> input;
    input.makeCopyOf (buffer);
    processor.processBlock (buffer, midi);

    for (int i = 0; i < blockSize; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << "sample " << i;
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i)) << "sample " << i;
    }
}

TEST_F (BlockProcessing, ChoiceInputsStepAtTheirSliceBorders)
{
    ASSERT_EQ (clipModeChoices().size(), 3);
    ASSERT_EQ (feedbackModeChoices().size(), 2);

    set (ParamIds::contentionMode, 2.0f); // "fold", entered at 2.5 / 3
    assign (ParamIds::contentionMode, 1, 1.0, ModDirection::Down);
    assign (ParamIds::feedbackMode, 2, 1.0, ModDirection::Up); // "overwrite", entered at 0.25
    // u is the unipolar LFO value (v + 1) / 2, the amount a full-depth up or down assignment adds or takes.
    struct Case { float u; int contentionMode; int feedbackMode; };
    const Case cases[] = {
        { 0.0f,  2, 0 },
        { 0.16f, 2, 0 },
        { 0.17f, 1, 0 },  // below 2 / 3: "saturate"
        { 0.24f, 1, 0 },
        { 0.26f, 1, 1 },  // above 1 / 2: "blend"
        { 0.49f, 1, 1 },
        { 0.51f, 0, 1 },  // below 1 / 3: "limit"
        { 1.0f,  0, 1 },
    };

    const float depths[4] { 1.0f, 1.0f, 1.0f, 1.0f };

    for (const auto& c : cases)
    {
        const float v = 2.0f * c.u - 1.0f;
        const float values[4] { v, v, 0.0f, 0.0f };
        const auto params = readEngineInputs (values, depths);

        EXPECT_EQ (params.contentionMode, c.contentionMode) << "u = " << c.u;
        EXPECT_EQ (params.feedbackMode, c.feedbackMode) << "u = " << c.u;
    }

    assign (ParamIds::contentionMode, 1, 1.0, ModDirection::Up);
    const float up[4] { 1.0f, -1.0f, 0.0f, 0.0f };
    EXPECT_EQ (readEngineInputs (up, depths).contentionMode, 2) << "clamped at fold";
}

TEST_F (BlockProcessing, ContinuousInputsAreModulatedInTheirNormalisedRange)
{
    assign (ParamIds::level, 4, 1.0, ModDirection::Bipolar); // 0 dB sits at 24 / 36 of the range
    const float depths[4] { 1.0f, 1.0f, 1.0f, 1.0f };

    struct Case { float v; float level; };
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { -0.5f, -18.0f }, Case { 1.0f, 12.0f }, Case { -1.0f, -24.0f } })
    {
        const float values[4] { 0.0f, 0.0f, 0.0f, c.v };
        EXPECT_NEAR (readEngineInputs (values, depths).level, c.level, 1.0e-4f)
            << "v = " << c.v;
    }
}

TEST_F (BlockProcessing, NeitherAllocatesNorLocksNorOpensFilesWithEverySlotAndLfoActive)
{
    for (const auto& target : modTargets())
        for (int n = 1; n <= numLfos; ++n)
            assign (target.parameterId, n, 0.5, (ModDirection) (n % 3));

    for (int n = 1; n <= numLfos; ++n)
    {
        set (lfoShapeId (n), (float) (n + 1)); // triangle, ramp, square, random
        set (lfoChaosId (n), 0.3f);
        set (lfoLagId (n), 0.4f);
        randomiseSteps (processor.apvts, n, &processor.undoManager);
    }

    set (lfoSyncId (2), 1.0f);
    processor.setPlayHead (&playHead);
    playHead.set (128.0, true, 1.0);
    ASSERT_TRUE (isAnyModulationActive (processor.apvts));

    juce::AudioBuffer<float> empty (2, 0);
    processNoise (2);

    set (ParamIds::stfu, 1.0f); // the first counted block takes the clear path too
    processor.clearRequested = true;

    ScopedAllocationCounter counter;
    processNoise (20);
    processor.processBlock (empty, midi);
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.frees(), 0);
    EXPECT_EQ (counter.mutexLocks(), 0);
    EXPECT_EQ (counter.fileOpens(), 0);
}

namespace
{
    void* volatile keep = nullptr; // stops the compiler from eliding an allocation nothing uses
}

TEST (AudioThreadGuard, SeesEveryAllocatorCallLockAndFileOpen)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantaro-guard-probe");
    scratch.replaceWithText ("probe");
    juce::CriticalSection lock;

    // 1: must be seen, 0: must not be, -1: either (opening a file may also allocate or lock, depending on the
    // framework's version).
    const struct { const char* what; std::function<void()> action; int allocates, frees, locks, opens; } cases[] = {
        { "malloc and free", [] { keep = std::malloc (64); std::free (keep); },              1,  1,  0,  0 },
        { "calloc",          [] { keep = std::calloc (4, 16); std::free (keep); },           1,  1,  0,  0 },
        { "realloc",         [] { keep = std::realloc (nullptr, 32); std::free (keep); },    1,  1,  0,  0 },
        { "new and delete",  [] { auto* p = new int (3); keep = p; delete p; },              1,  1,  0,  0 },
        { "a mutex",         [&lock] { const juce::ScopedLock sl (lock); },                  0,  0,  1,  0 },
        { "a file",          [&scratch] { juce::FileInputStream in (scratch); keep = &in; }, -1, -1, -1, 1 },
        { "nothing",         [] { keep = nullptr; },                                         0,  0,  0,  0 },
    };

    const auto matches = [] (long count, int expected) { return expected < 0 || (count > 0) == (expected > 0); };

    for (const auto& c : cases)
    {
        if (! ScopedAllocationCounter::watchesTheCLibrary() && juce::String (c.what) != "new and delete")
            continue; // under a sanitizer only operator new and delete are watched

        const auto expectClean = c.allocates == 0 && c.frees == 0 && c.locks == 0 && c.opens == 0;
        ScopedAllocationCounter counter;
        c.action();

        EXPECT_TRUE (matches (counter.allocations(), c.allocates)) << c.what << ": " << counter.allocations();
        EXPECT_TRUE (matches (counter.frees(), c.frees)) << c.what << ": " << counter.frees();
        EXPECT_TRUE (matches (counter.mutexLocks(), c.locks)) << c.what << ": " << counter.mutexLocks();
        EXPECT_TRUE (matches (counter.fileOpens(), c.opens)) << c.what << ": " << counter.fileOpens();
        EXPECT_EQ (counter.isClean(), expectClean) << c.what;
    }

    scratch.deleteFile();
}

TEST_F (BlockProcessing, EveryEngineInputReachesItsOwnFieldAndIsModulatedByItsOwnAssignment)
{
    // Each parameter gets a value no other one has, and each field must show its own parameter's value. Then
    // one full-depth upward assignment at a time must move that field, and only that field, to its top.
    struct Row { const char* id; float value; float top; std::function<float (const EngineParams&)> field; };
    const Row rows[] = {
        { ParamIds::size,           400.0f, 1000.0f, [] (const EngineParams& p) { return p.size; } },
        { ParamIds::density,        90.0f,  300.0f,  [] (const EngineParams& p) { return p.density; } },
        { ParamIds::spray,          0.11f,  1.0f,    [] (const EngineParams& p) { return p.spray; } },
        { ParamIds::regen,          0.22f,  1.0f,    [] (const EngineParams& p) { return p.regen; } },
        { ParamIds::blend,          0.33f,  1.0f,    [] (const EngineParams& p) { return p.blend; } },
        { ParamIds::level,          -6.0f,  12.0f,   [] (const EngineParams& p) { return p.level; } },
        { ParamIds::damp,           -0.44f, 1.0f,    [] (const EngineParams& p) { return p.damp; } },
        { ParamIds::drive,          0.55f,  1.0f,    [] (const EngineParams& p) { return p.drive; } },
        { ParamIds::fall,           -0.66f, 1.0f,    [] (const EngineParams& p) { return p.fall; } },
        { ParamIds::reverse,        0.77f,  1.0f,    [] (const EngineParams& p) { return p.reverse; } },
        { ParamIds::contentionMode, 1.0f,   2.0f,    [] (const EngineParams& p) { return (float) p.contentionMode; } },
        { ParamIds::feedbackMode,   0.0f,   1.0f,    [] (const EngineParams& p) { return (float) p.feedbackMode; } },
    };

    for (const auto& row : rows)
        set (row.id, row.value);

    const float still[4] {}, rising[4] { 1.0f, 0.0f, 0.0f, 0.0f }, depths[4] { 1.0f, 1.0f, 1.0f, 1.0f };
    const auto unmodulated = readEngineInputs (still, depths);

    for (const auto& row : rows)
        EXPECT_NEAR (row.field (unmodulated), row.value, 1.0e-4f) << row.id;

    for (const auto& row : rows)
    {
        assign (row.id, 1, 1.0, ModDirection::Up);
        const auto modulated = readEngineInputs (rising, depths);
        getOrCreateModMatrix (processor.apvts).setProperty (getModSlotIds (modTargets()[(size_t) modTargetIndexOf (row.id)], 1).enabled,
                                                            false, nullptr);

        for (const auto& other : rows)
            EXPECT_NEAR (other.field (modulated), &other == &row ? other.top : other.value, 1.0e-4f)
                << "assigned to " << row.id << ", read " << other.id;
    }
}
