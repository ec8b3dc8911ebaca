#include "engine/GrainEngine.h"

#include <benchmark/benchmark.h>

// Renders 48 kHz stereo in 512-sample blocks of noise and reports the real-time factor (seconds of audio per
// second of CPU) and the cost per live grain and sample. Each run first plays ten seconds so the memory is
// full and the grain count has settled.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    EngineParams defaults() { return {}; }

    EngineParams cloud (float density, float size, int clipMode)
    {
        EngineParams p;
        p.density = density;
        p.size = size;
        p.contentionMode = clipMode;
        return p;
    }

    EngineParams pitched (EngineParams p)
    {
        p.fall = 0.3f;
        p.reverse = 0.5f;
        return p;
    }

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    }

    void renderEngine (benchmark::State& state, EngineParams params)
    {
        GrainEngine engine;
        engine.setRandomSeed (1234);
        engine.prepare (sampleRate, 2);

        // A pool of noise blocks, refreshed by copy so the input is never silent or periodic over a short span.
        constexpr int poolBlocks = 64;
        juce::AudioBuffer<float> pool (2, blockSize * poolBlocks);
        juce::Random noise (99);
        fillNoise (pool, noise);

        juce::AudioBuffer<float> block (2, blockSize);
        int poolIndex = 0;

        auto renderBlock = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, pool, ch, poolIndex * blockSize, blockSize);

            poolIndex = (poolIndex + 1) % poolBlocks;
            const juce::ScopedNoDenormals noDenormals; // as processBlock runs it
            engine.process (block, params);
        };

        const auto settleBlocks = (int) (10.0 * sampleRate) / blockSize;

        for (int b = 0; b < settleBlocks; ++b)
            renderBlock();

        double grainSamples = 0.0;

        for (auto _ : state)
        {
            renderBlock();
            grainSamples += (double) engine.getActiveGrainCount() * blockSize;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        const auto samples = (double) state.iterations() * blockSize;
        state.counters["realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
        state.counters["grains"] = grainSamples / juce::jmax (1.0, samples);
        state.counters["ns_per_grain_sample"] = benchmark::Counter (grainSamples * 1.0e-9,
                                                                     benchmark::Counter::kIsRate
                                                                         | benchmark::Counter::kInvert);
    }
}

// Five runs of a second each; the median resists the other work a shared machine does meanwhile.
static void configureEngineRun (benchmark::internal::Benchmark* b)
{
    b->Unit (benchmark::kMicrosecond)->MinTime (1.0)->Repetitions (5)->ReportAggregatesOnly (true);
}

BENCHMARK_CAPTURE (renderEngine, defaults, defaults())->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, cloud300, cloud (300.0f, 1000.0f, 0))->Apply (configureEngineRun);
// Pitched and half reversed: every grain reads through the general gather path.
BENCHMARK_CAPTURE (renderEngine, cloud300_pitched, pitched (cloud (300.0f, 1000.0f, 0)))->Apply (configureEngineRun);
// The table fills (512 live grains) only beyond the density parameter's range, which the engine accepts.
BENCHMARK_CAPTURE (renderEngine, full_limit, cloud (1000.0f, 1000.0f, 0))->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, full_saturate, cloud (1000.0f, 1000.0f, 1))->Apply (configureEngineRun);
BENCHMARK_CAPTURE (renderEngine, full_fold, cloud (1000.0f, 1000.0f, 2))->Apply (configureEngineRun);
