/*
 * Checks LFO modulation from the bare shape function up to a running bank of LFOs. The first two
 * tests call the stateless shape and chaos noise functions with fixed inputs and known results.
 * The rest share a fixture that sets parameters on a real processor, advances an LfoBank by a
 * number of samples and reads back values, depths, cycle positions and published phases. No audio
 * is rendered. Since the bank accumulates its cycle, results depend on the order of the advance
 * calls within a test.
 */
#include "modulation/ChaosNoise.h"
#include "modulation/LfoShape.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "params/StateIds.h"
#include "modulation/LfoBank.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

//==============================================================================
namespace
{
    // One evaluation of a shape: phase is in cycles, and tolerance 0 demands the exact value.
    struct ShapeCase
    {
        const char* what;
        int shape;
        float phase;
        float lag;
        float expected;
        float tolerance;
    };

    // Step k sits at phase k/16, so step 8 is hit at 0.5 and step 15 at 0.9375. With step 0 left
    // at 0, the wrap from the last step to the first becomes visible.
    RandomStepTable stepsWithLastAtOne()
    {
        RandomStepTable steps {};
        steps[15] = 1.0f;
        steps[8] = -0.5f;
        return steps;
    }

    constexpr int sine = (int) LfoShape::Sine, triangle = (int) LfoShape::Triangle, ramp = (int) LfoShape::Ramp,
                  square = (int) LfoShape::Square, randomShape = (int) LfoShape::Random;
}

// Lag bends the phase before the shape reads it. The ramp is 2p below the middle and 2p - 2 from
// there on, so at lag 1 a phase of 0.5 becomes 0.0198 and gives 0.0396, while at lag -1 it becomes
// 0.885 and gives -0.23. The random glide is eased: at 0.9999 a straight line from step 15 to step
// 0 would still read 0.0016, outside the tolerance, whereas halfway (0.96875) both give 0.5.
TEST (LfoShapes, WavesAndLagAtTheirNamedPoints)
{
    const ShapeCase cases[] = {
        { "sine starts at 0",                  sine,     0.0f,    0.0f,     0.0f,      1.0e-6f },
        { "sine peaks a quarter in",           sine,     0.25f,   0.0f,     1.0f,      1.0e-6f },
        { "only the fraction counts",          sine,     2.25f,   0.0f,     1.0f,      1.0e-6f },
        { "triangle top",                      triangle, 0.25f,   0.0f,     1.0f,      0.0f },
        { "triangle bottom",                   triangle, 0.75f,   0.0f,    -1.0f,      0.0f },
        { "triangle falling",                  triangle, 0.5f,    0.0f,     0.0f,      0.0f },
        { "square high half",                  square,   0.49f,   0.0f,     1.0f,      0.0f },
        { "square low from the middle",        square,   0.5f,    0.0f,    -1.0f,      0.0f },
        { "ramp starts at 0",                  ramp,     0.0f,    0.0f,     0.0f,      0.0f },
        { "ramp rising",                       ramp,     0.3f,    0.0f,     0.6f,      1.0e-6f },
        { "ramp jumps in the middle",          ramp,     0.5f,    0.0f,    -1.0f,      0.0f },
        { "a lag below 0.0001 bends nothing",  ramp,     0.3f,    0.00005f, 0.6f,      1.0e-6f },
        { "lag 1: p^(2^2.5), 0.5 -> 0.0198",   ramp,     0.5f,    1.0f,     0.039641f, 1.0e-4f },
        { "lag -1: p^(2^-2.5), 0.5 -> 0.885",  ramp,     0.5f,   -1.0f,    -0.230645f, 1.0e-4f },
        { "lag beyond 1 acts as 1",            ramp,     0.5f,    3.0f,     0.039641f, 1.0e-4f },
        { "random: on a step",                 randomShape,   0.5f,    0.0f,    -0.5f,      0.0f },
        { "random: step 15",                   randomShape,   15.0f / 16.0f, 0.0f, 1.0f,    0.0f },
        { "random: glides back to step 0",     randomShape,   0.9999f, 0.0f,     0.0f,      1.0e-4f },
        { "random: between steps",             randomShape,   0.96875f, 0.0f,    0.5f,      1.0e-6f },
        { "unknown shapes play the steps",     7,        15.0f / 16.0f, 0.0f, 1.0f,    0.0f },
    };

    const auto steps = stepsWithLastAtOne();

    for (const auto& c : cases)
        EXPECT_NEAR (evaluateLfoShape (c.shape, c.phase, c.lag, steps), c.expected, c.tolerance) << c.what;

    EXPECT_EQ (evaluateLfoShape (randomShape, 0.37f, 0.0f, RandomStepTable {}), 0.0f) << "no pattern is flat";
    // A NaN result would fail here too, because NaN equals nothing.
    EXPECT_EQ (evaluateLfoShape (randomShape, std::nanf (""), 0.0f, steps), 0.0f) << "a phase that is not a number";
}

TEST (ChaosNoise, StaysInItsRangeAndMovesSmoothly)
{
    // The extremes start at the opposite ends of the range so that the first samples replace them.
    float lowest = 1.0f, highest = -1.0f, largestStep = 0.0f;

    for (const juce::uint32 seed : { 0u, 0x9E3779B9u ^ 0x5BD1E995u, 0xFFFFFFFFu })
    {
        float previous = chaosNoise (0.0, seed);

        // Walks positions from 0 to just under 200 in steps of 0.001, so the 0.004 limit below
        // allows a slope of at most 4 per unit.
        for (int i = 1; i < 200000; ++i)
        {
            const float n = chaosNoise (i * 0.001, seed);
            lowest = std::min (lowest, n);
            highest = std::max (highest, n);
            largestStep = std::max (largestStep, std::abs (n - previous));
            previous = n;
        }
    }

    EXPECT_GE (lowest, -1.0f);
    // The upper end is exclusive, unlike the lower one.
    EXPECT_LT (highest, 1.0f);
    EXPECT_LT (lowest, -0.9f) << "the noise should use its range";
    EXPECT_GT (highest, 0.9f);
    EXPECT_LT (largestStep, 0.004f) << "no jumps at the lattice points";
    EXPECT_NE (chaosNoise (12.3, 1u), chaosNoise (12.3, 2u));
    // The same position and seed must repeat exactly: the noise keeps no state between calls.
    EXPECT_EQ (chaosNoise (12.3, 1u), chaosNoise (12.3, 1u));
}

//==============================================================================
namespace
{
    // An LFO bank on a processor's parameters, driven block by block without audio.
    class Lfos : public ::testing::Test
    {
    protected:
        // Must stay declared before the bank, which is built from its parameter state.
        VantaroAudioProcessor processor;
        LfoBank lfos { processor.apvts };
        float values[numLfos] {};
        float depths[numLfos] {};

        // Takes the value in the parameter's own units and normalises it, as the host notification
        // expects 0 to 1. A failed assertion leaves only this helper, not the calling test.
        void set (const juce::String& id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // The default position does not lock synced LFOs, so they run on from the tempo alone.
        void advance (int numSamples, double sampleRate = 48000.0, double bpm = 120.0,
                      LfoTransportPosition position = {})
        {
            lfos.advance (numSamples, sampleRate, bpm, position, values, depths);
        }

        // Indices here and in the arrays start at 0, while parameter ids count from 1: lfoRateId
        // (1) belongs to cycle (0). The cycle position is where the block ended, the published
        // phase where it began.
        double cycle (int lfoIndex) const { return lfos.getCyclePosition (lfoIndex); }
        float publishedPhase (int lfoIndex) const { return lfos.getPhases()[lfoIndex].phase.load(); }

        static int divisionIndex (const char* name)
        {
            for (size_t i = 0; i < lfoDivisions.size(); ++i)
                if (juce::String (lfoDivisions[i].name) == name)
                    return (int) i;
            return -1;
        }
    };
}

// The first block reads phase 0 and the second 0.25, where the sine peaks, although the cycle has
// by then moved on to 0.5.
TEST_F (Lfos, ABlockHoldsTheValueAtItsFirstSampleAndPublishesIt)
{
    set (lfoRateId (1), 1.0f); // 12000 samples at 48 kHz are a quarter cycle
    set (lfoDepthId (1), 0.7f);

    advance (12000);
    EXPECT_NEAR (values[0], 0.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (depths[0], 0.7f) << "the depth travels beside the value, unapplied";
    EXPECT_GT (lfos.getPhases()[0].timeMs.load(), 0.0) << "no longer stale";

    advance (12000);
    EXPECT_NEAR (values[0], 1.0f, 1.0e-5f);
    EXPECT_NEAR (publishedPhase (0), 0.25f, 1.0e-6f);
}

// The cycle is still 0 in the first block, so the values come from the offsets alone: 90 degrees
// is a quarter cycle.
TEST_F (Lfos, PhaseOffsetIsAddedToTheCycle)
{
    set (lfoPhaseId (1), 90.0f);
    set (lfoPhaseId (2), 360.0f);
    advance (256);

    EXPECT_NEAR (values[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (values[1], 0.0f, 1.0e-6f) << "360 degrees is a whole cycle";
}

// A cycle lasts as many beats as its division: "1/4" is one beat, "1" is four and "32" is 128,
// hence 2 Hz / 128 = 0.015625 Hz at 120 bpm.
TEST_F (Lfos, SyncedRatesFollowTheTempoAndTheDivision)
{
    struct Case { int lfo; const char* division; double bpm; int numSamples; double sampleRate; double cycles; };
    const Case cases[] = {
        { 1, "1/4", 120.0, 4800,  48000.0, 0.2 },        // 2 Hz for 0.1 s
        { 2, "32",  120.0, 48000, 48000.0, 0.015625 },   // 0.015625 Hz for 1 s
        { 3, "1",   90.0,  44100, 44100.0, 0.375 },      // 0.375 Hz for 1 s
        { 4, "1/4", 120.0, 4410,  0.0,     0.2 },        // a sample rate of 0 counts as 44100
    };

    for (const auto& c : cases)
    {
        set (lfoSyncId (c.lfo), 1.0f);
        set (lfoDivId (c.lfo), (float) divisionIndex (c.division));
    }

    // Each call advances the whole bank, so progress is measured as a difference from just before
    // it.
    for (const auto& c : cases)
    {
        const auto before = cycle (c.lfo - 1);
        advance (c.numSamples, c.sampleRate, c.bpm);
        EXPECT_NEAR (cycle (c.lfo - 1) - before, c.cycles, 1.0e-6) << "lfo " << c.lfo << " on " << c.division;
    }
}

TEST_F (Lfos, FreeRateAtSampleRateZeroCountsAs44100)
{
    set (lfoRateId (1), 1.0f);
    advance (4410, 0.0);
    EXPECT_NEAR (cycle (0), 0.1, 1.0e-6);
    advance (4410, -48000.0);
    EXPECT_NEAR (cycle (0), 0.2, 1.0e-6);
}

TEST_F (Lfos, RatesThatAreNoNumberKeepEveryLfoFiniteAndRunning)
{
    set (lfoSyncId (2), 1.0f);
    set (lfoDivId (2), (float) divisionIndex ("1/64"));
    // Written straight to the raw value, bypassing the conversion that set goes through.
    processor.apvts.getRawParameterValue (lfoRateId (1))->store (std::nanf ("")); // as if a NaN got through

    for (const auto bpm : { std::nan (""), std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300 })
    {
        const double before[] = { cycle (0), cycle (1) };
        advance (512, 48000.0, bpm);

        for (int lfo = 0; lfo < 2; ++lfo)
        {
            EXPECT_TRUE (std::isfinite (cycle (lfo))) << "lfo " << lfo + 1 << ", bpm " << bpm;
            EXPECT_TRUE (std::isfinite (values[lfo])) << "lfo " << lfo + 1 << ", bpm " << bpm;
        }

        EXPECT_NE (cycle (0), before[0]) << "bpm " << bpm; // the free LFO runs at its default rate
    }

    // A sane tempo afterwards gives the normal timing at once.
    const auto before = cycle (1);
    advance (480, 48000.0, 120.0);
    // "1/64" is 0.0625 beats, so 120 bpm gives 32 Hz and 0.32 cycles in 10 ms. Subtracting the
    // floor keeps the fraction, whatever whole cycles the odd tempos left behind or a wrap took
    // away.
    EXPECT_NEAR (cycle (1) - before - std::floor (cycle (1) - before), 120.0 / 60.0 / 0.0625 * 0.01, 1.0e-9);
}

TEST_F (Lfos, SyncedLfoLocksToTheHostPositionWhilePlaying)
{
    set (lfoSyncId (1), 1.0f);
    set (lfoDivId (1), (float) divisionIndex ("1"));
    set (lfoSyncId (2), 0.0f); // free-running LFOs ignore the host position

    // Moves the synced LFO off 0, so the next block has to jump to the host position rather than
    // happen to agree with it.
    advance (1000); // drift somewhere first
    advance (512, 48000.0, 120.0, { 3.5, true });

    EXPECT_NEAR (publishedPhase (0), 0.875f, 1.0e-6f) << "3.5 beats into a 4-beat cycle";
    EXPECT_NEAR (publishedPhase (1), 1000.0 / 48000.0, 1.0e-6);

    const auto afterLock = cycle (0);
    advance (512, 48000.0, 120.0, { 3.5, false });
    EXPECT_NEAR (cycle (0) - afterLock, 0.5 * 512 / 48000.0, 1.0e-9) << "without a position it runs on from there";
}

// The square already sits at -1 or 1, so chaos pushing outwards would leave the range without the
// clamp. With equal settings, LFOs 1 and 2 can only differ through their noise.
TEST_F (Lfos, ChaosGivesEachLfoItsOwnStreamAndClamps)
{
    for (int n = 1; n <= numLfos; ++n)
    {
        set (lfoShapeId (n), (float) LfoShape::Square);
        set (lfoChaosId (n), 1.0f);
    }

    bool differed = false;

    for (int block = 0; block < 50; ++block)
    {
        advance (4800);

        for (int i = 0; i < numLfos; ++i)
        {
            EXPECT_GE (values[i], -1.0f);
            EXPECT_LE (values[i], 1.0f);
        }

        differed = differed || values[0] != values[1];
    }

    EXPECT_TRUE (differed) << "equal settings, different seeds";
}

// All steps are equal, so gliding between them gives 3 at any phase. The clamp to 1 applies only
// once chaos is above zero, even at 0.01.
TEST_F (Lfos, WithoutChaosStoredStepsPassUnclamped)
{
    auto steps = processor.apvts.state.getOrCreateChildWithName (StateIds::randomSteps, nullptr);
    for (int k = 0; k < numRandomSteps; ++k)
        steps.setProperty (randomStepId (1, k), 3.0, nullptr);

    // The bank was built before these steps were written to the state, so it has to read them
    // again.
    lfos.reloadRandomSteps (processor.apvts);
    set (lfoShapeId (1), (float) LfoShape::Random);
    advance (256);
    EXPECT_FLOAT_EQ (values[0], 3.0f);

    set (lfoChaosId (1), 0.01f);
    advance (256);
    EXPECT_FLOAT_EQ (values[0], 1.0f);
}
