#include "benchmarks/BlockMeasurement.h"
#include "engine/GrainEngine.h"

#include <benchmark/benchmark.h>

// What a clear ("stfu", or a preset load with the memory silenced) costs the audio thread, against an ordinary
// block, at 192 kHz, where the memory is largest (5 s, three channels: 11.5 MB). Each measured clear comes
// after more than five seconds of audio, so the memory it empties is full.
namespace
{
    constexpr double highRate = 192000.0;

    void settle (GrainEngine& engine, benchmarks::NoiseBlocks& input, double seconds)
    {
        for (int b = 0; b < (int) (seconds * highRate) / benchmarks::blockSize; ++b)
            engine.process (input.next(), EngineParams {});
    }

    void ordinaryBlockAt192k (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;
        GrainEngine engine;
        engine.setRandomSeed (1234);
        engine.prepare (highRate, 2);
        benchmarks::NoiseBlocks input;
        settle (engine, input, 5.5);

        for (auto _ : state)
        {
            auto& block = input.next();
            engine.process (block, EngineParams {});
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    // The clear itself, and the clear with the block that follows it (which does the first slice of zeroing).
    void clearAt192k (benchmark::State& state, bool withBlock)
    {
        const juce::ScopedNoDenormals noDenormals;
        GrainEngine engine;
        engine.setRandomSeed (1234);
        engine.prepare (highRate, 2);
        benchmarks::NoiseBlocks input;

        for (auto _ : state)
        {
            state.PauseTiming();
            settle (engine, input, 5.5);
            auto& block = input.next();
            state.ResumeTiming();

            engine.clear();

            if (withBlock)
                engine.process (block, EngineParams {});

            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }
}

BENCHMARK (ordinaryBlockAt192k)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
BENCHMARK_CAPTURE (clearAt192k, clearOnly, false)->Unit (benchmark::kMicrosecond)->Iterations (8);
BENCHMARK_CAPTURE (clearAt192k, clearAndNextBlock, true)->Unit (benchmark::kMicrosecond)->Iterations (8);
