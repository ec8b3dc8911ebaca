#include "processor/HostTempo.h"
#include "modulation/LfoShape.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "params/LfoDivisions.h"
#include "params/LfoParameterIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// The audio callback at its busiest: every assignment on, all four LFOs moving with different shapes, the
// random shape stepping with chaos and lag, tempo-synced LFOs following a playing host. The guard traps any
// allocation, release, mutex lock or file open inside processBlock.

namespace
{
    // A host whose transport plays at a fixed tempo, moving on by each block it hands over.
    struct PlayingTransport final : juce::AudioPlayHead
    {
        static constexpr double bpm = 132.0;
        double ppq = 0.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            info.setPpqPosition (ppq);
            return info;
        }

        void advance (int numSamples, double sampleRate) { ppq += numSamples / sampleRate * bpm / 60.0; }
    };

    struct LfoSetup
    {
        LfoShape shape;
        float rateHz;
        int divisionIndex; // synchronised to the host's tempo when not negative
        float chaos, lag;
    };

    constexpr LfoSetup lfoSetups[numLfos] = {
        { LfoShape::Random, 6.0f, -1, 0.8f, 0.5f },
        { LfoShape::Sine,   1.0f,  2, 0.3f, 0.0f },   // 1/16
        { LfoShape::Ramp,   2.5f, -1, 0.0f, -0.6f },
        { LfoShape::Square, 1.0f,  3, 0.5f, 0.2f },   // 1/8
    };

    // Every size from one sample to the announced maximum comes up; odd sizes cross the engine's internal
    // boundaries at different places.
    constexpr int maxBlockSize = 512;
    constexpr int blockSizes[] = { 512, 1, 37, 256, 480, 64, 511, 128, 3 };

    void set (VantaroAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

TEST (RealtimeSafety, TheBusiestCallbackNeverAllocatesLocksOrOpensAFile)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blocks = 3000;

    lastKnownBpm = 120.0;
    VantaroAudioProcessor processor;
    PlayingTransport transport;
    processor.setPlayHead (&transport);
    processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor.prepareToPlay (sampleRate, maxBlockSize);

    auto matrix = getOrCreateModMatrix (processor.apvts);

    for (int t = 0; t < numModTargets; ++t)
    {
        for (int n = 1; n <= numLfos; ++n)
        {
            const auto& ids = getModSlotIds (modTargets()[(size_t) t], n);
            matrix.setProperty (ids.enabled, true, nullptr);
            matrix.setProperty (ids.depth, 0.2 + 0.05 * n, nullptr);
            matrix.setProperty (ids.dir, (t + n) % 3, nullptr);
        }
    }

    for (int n = 1; n <= numLfos; ++n)
    {
        const auto& setup = lfoSetups[n - 1];
        set (processor, lfoShapeId (n), (float) (int) setup.shape);
        set (processor, lfoRateId (n), setup.rateHz);
        set (processor, lfoSyncId (n), setup.divisionIndex >= 0 ? 1.0f : 0.0f);
        set (processor, lfoDivId (n), (float) juce::jmax (0, setup.divisionIndex));
        set (processor, lfoDepthId (n), 0.9f);
        set (processor, lfoChaosId (n), setup.chaos);
        set (processor, lfoLagId (n), setup.lag);
        randomiseSteps (processor.apvts, n, nullptr);
    }

    juce::AudioBuffer<float> buffer (2, maxBlockSize);
    juce::MidiBuffer midi;
    juce::Random random (11);
    RealtimeGuard::reset();

    const auto& randomLfoPhase = processor.getLfoPhases()[0].phase;
    int stepsCrossed = 0;
    auto lastStep = -1;

    for (int b = 0; b < blocks; ++b)
    {
        const auto numSamples = blockSizes[b % (int) std::size (blockSizes)];
        buffer.setSize (2, numSamples, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

        {
            const RealtimeGuard::ArmedBlock guard;
            processor.processBlock (buffer, midi);
        }

        transport.advance (numSamples, sampleRate);

        const auto step = (int) std::floor (randomLfoPhase.load() * numRandomSteps);
        stepsCrossed += lastStep >= 0 && step != lastStep ? 1 : 0;
        lastStep = step;
    }

    const auto violations = RealtimeGuard::violations();
    EXPECT_EQ (RealtimeGuard::blocksChecked(), blocks);
    EXPECT_EQ (violations.total(), 0) << violations.allocations << " allocations, " << violations.frees
                                      << " releases, " << violations.mutexLocks << " mutex locks, "
                                      << violations.fileOpens << " file opens (stacks above)";

    // The run went through the random shape's step changes, not just along one step.
    EXPECT_GT (stepsCrossed, 500);

    if (! RealtimeGuard::watchesTheCLibrary())
        std::cout << "[ NOTE     ] under a sanitizer only allocations and releases were watched\n";

    std::cout << "[ GUARDED  ] " << RealtimeGuard::blocksChecked() << " blocks, " << stepsCrossed
              << " random steps crossed\n";
    processor.setPlayHead (nullptr);
}
