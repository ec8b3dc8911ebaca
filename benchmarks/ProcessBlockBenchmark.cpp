#include "benchmarks/BlockMeasurement.h"
#include "modulation/LfoBank.h"
#include "modulation/LfoShape.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModRouter.h"
#include "modulation/ModSlotIds.h"
#include "params/LfoParameterIds.h"
#include "processor/EngineInputs.h"
#include "processor/VantaroAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

// The whole audio callback at the default sound with all four LFOs assigned to all twelve targets, to compare
// with the engine alone (EngineBenchmark's renderEngine/defaults): the difference is the cost of the
// parameter snapshot, the LFOs and the modulation. Same signal, block size and settling time.
namespace
{
    using benchmarks::sampleRate;
    using benchmarks::blockSize;

    // A processor scans its preset folder and writes "Init" into an empty one: keep that out of the user's.
    void usePrivatePresetFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantaro-benchmark-presets");
       #if JUCE_WINDOWS
        _putenv_s ("VANTARO_PRESET_DIR", folder.getFullPathName().toRawUTF8());
       #else
        setenv ("VANTARO_PRESET_DIR", folder.getFullPathName().toRawUTF8(), 1);
       #endif
    }

    void setParameter (VantaroAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Every target gets all four LFOs, bipolar at the default depths. With cancel, the LFOs are squares in
    // opposite pairs (phases 0, 180, 0, 180 degrees): their values are exactly +1 and -1, so the contributions
    // cancel to exactly zero and the sound stays at the defaults while every modulation step runs. Without it,
    // the LFOs really move all twelve parameters (and with them the grain count).
    void routeAllLfosToAllTargets (VantaroAudioProcessor& processor, bool cancel)
    {
        auto matrix = getOrCreateModMatrix (processor.apvts);

        for (const auto& target : modTargets())
        {
            for (int n = 1; n <= numLfos; ++n)
            {
                const auto& ids = getModSlotIds (target, n);
                matrix.setProperty (ids.dir, (int) ModDirection::Bipolar, nullptr);
                matrix.setProperty (ids.enabled, true, nullptr);
            }
        }

        for (int n = 1; n <= numLfos; ++n)
        {
            setParameter (processor, lfoRateId (n), cancel ? 0.5f : 0.2f + 0.3f * (float) n);
            setParameter (processor, lfoPhaseId (n), cancel ? 180.0f * (float) ((n - 1) % 2) : 0.0f);

            if (cancel)
                setParameter (processor, lfoShapeId (n), (float) LfoShape::Square);
        }
    }

    void renderProcessor (benchmark::State& state, bool cancel)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        usePrivatePresetFolder();

        VantaroAudioProcessor processor;
        routeAllLfosToAllTargets (processor, cancel);
        auto& engine = processor.getEngine();
        engine.setRandomSeed (1234); // as the engine benchmark, so both spawn the same grains
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;

        benchmarks::measureBlocks (
            state,
            [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); },
            [&] { return engine.getActiveGrainCount(); });
    }

    // The engine alone on the inputs the processor hands it with every LFO moving: the same LFOs, routing and
    // input table over the same parameter tree compute each block's inputs beforehand (about five minutes of
    // them, replayed in a loop), and the timed blocks only render. Against defaultsAllLfosMoving, the
    // difference is what the modulation path itself costs; against the engine at rest, what the engine's own
    // work on moving inputs costs (ramps that recompute filter and shaper settings every sample, and the clip
    // modes the LFOs pass through).
    void renderEngineOnRecordedModulation (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        usePrivatePresetFolder();

        VantaroAudioProcessor processor; // for its parameter tree
        routeAllLfosToAllTargets (processor, false);

        LfoBank lfos (processor.apvts);
        ModRouter router;
        router.rebuild (processor.apvts);
        const EngineInputs inputs (processor.apvts);

        std::vector<EngineParams> recorded ((size_t) (300.0 * sampleRate) / blockSize);

        for (auto& params : recorded)
        {
            float lfoValues[numLfos] {};
            float lfoDepths[numLfos] {};
            lfos.advance (blockSize, sampleRate, 120.0, {}, lfoValues, lfoDepths);
            params = inputs.read (router, lfoValues, lfoDepths);
        }

        GrainEngine engine;
        engine.setRandomSeed (1234);
        engine.prepare (sampleRate, 2);
        size_t next = 0;

        benchmarks::measureBlocks (
            state,
            [&] (juce::AudioBuffer<float>& block)
            {
                const juce::ScopedNoDenormals noDenormals; // as processBlock runs it
                engine.process (block, recorded[next]);
                next = (next + 1) % recorded.size();
            },
            [&] { return engine.getActiveGrainCount(); });
    }

    // The callback's own work without the engine's per-sample loop: the stfu check, the play head, the four
    // LFOs and the twelve modulated inputs. A block of no samples still does all of it.
    void processorOverheadPerBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        usePrivatePresetFolder();

        VantaroAudioProcessor processor;
        routeAllLfosToAllTargets (processor, false);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            processor.processBlock (empty, midi);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK (processorOverheadPerBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (renderProcessor, defaultsAllLfosCancelling, true)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK_CAPTURE (renderProcessor, defaultsAllLfosMoving, false)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK (renderEngineOnRecordedModulation)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
