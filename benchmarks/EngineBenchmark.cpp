#include "benchmarks/BlockMeasurement.h"
#include "engine/GrainEngine.h"

#include <benchmark/benchmark.h>

// The engine alone, in the scenarios that matter for a session: the defaults, a dense cloud, a full table.
namespace
{
    EngineParams defaults() { return {}; }

    EngineParams cloud (float density, float size, int clipMode)
    {
        EngineParams p;
        p.density = density;
        p.size = size;
        p.contentionMode = clipMode;
        return p;
    }

    // The default sound with as many grains on average as the processor's benchmark with every LFO moving
    // (ProcessBlockBenchmark's defaultsAllLfosMoving, 38.9): the engine at rest, so that the comparison charges
    // the modulation with everything it costs, the engine's own work on moving inputs included. Grains last
    // the default 280 ms, so 139 grains a second keep 38.9 of them sounding.
    EngineParams defaultsAtMovingGrainCount()
    {
        EngineParams p;
        p.density = 139.0f;
        return p;
    }

    EngineParams pitched (EngineParams p)
    {
        p.fall = 0.3f;
        p.reverse = 0.5f;
        return p;
    }

    void renderEngine (benchmark::State& state, EngineParams params)
    {
        GrainEngine engine;
        engine.setRandomSeed (1234);
        engine.prepare (benchmarks::sampleRate, 2);

        benchmarks::measureBlocks (
            state,
            [&] (juce::AudioBuffer<float>& block)
            {
                const juce::ScopedNoDenormals noDenormals; // as processBlock runs it
                engine.process (block, params);
            },
            [&] { return engine.getActiveGrainCount(); });
    }
}

// Five runs of a second each; the median resists the other work a shared machine does meanwhile.
static void configureEngineRun (benchmark::internal::Benchmark* b)
{
    b->Unit (benchmark::kMicrosecond)->MinTime (1.0)->Repetitions (5)->ReportAggregatesOnly (true);
}

BENCHMARK_CAPTURE (renderEngine, defaults, defaults())->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, defaultsAtMovingGrainCount, defaultsAtMovingGrainCount())->Apply (configureEngineRun);
// The same, with every grain pitched as the moving LFOs keep them (fall is almost never exactly 0 while they
// move): the reads that pitched grains cost in any case, modulated or not, set apart from the modulation's own.
BENCHMARK_CAPTURE (renderEngine, defaultsAtMovingGrainCount_pitched, pitched (defaultsAtMovingGrainCount()))->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, cloud300, cloud (300.0f, 1000.0f, 0))->Apply (configureEngineRun);
// Pitched and half reversed: every grain reads through the general gather path.
BENCHMARK_CAPTURE (renderEngine, cloud300_pitched, pitched (cloud (300.0f, 1000.0f, 0)))->Apply (configureEngineRun);
// The table fills (512 live grains) only beyond the density parameter's range, which the engine accepts.
BENCHMARK_CAPTURE (renderEngine, full_limit, cloud (1000.0f, 1000.0f, 0))->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, full_saturate, cloud (1000.0f, 1000.0f, 1))->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, full_fold, cloud (1000.0f, 1000.0f, 2))->Apply (configureEngineRun);
