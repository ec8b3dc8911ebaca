#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

// What every rendering benchmark shares: 48 kHz stereo in 512-sample blocks of noise, ten seconds of settling
// so the memory is full and the grain count steady, then the real-time factor (seconds of audio per second of
// CPU) and the cost per live grain and sample.
namespace benchmarks
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // A pool of noise blocks, refreshed by copy so the input is never silent or periodic over a short span.
    class NoiseBlocks
    {
    public:
        NoiseBlocks()
        {
            juce::Random noise (99);

            for (int ch = 0; ch < pool.getNumChannels(); ++ch)
                for (int i = 0; i < pool.getNumSamples(); ++i)
                    pool.setSample (ch, i, (noise.nextFloat() * 2.0f - 1.0f) * 0.25f);
        }

        juce::AudioBuffer<float>& next()
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, pool, ch, poolIndex * blockSize, blockSize);

            poolIndex = (poolIndex + 1) % poolBlocks;
            return block;
        }

    private:
        static constexpr int poolBlocks = 64;
        juce::AudioBuffer<float> pool { 2, blockSize * poolBlocks };
        juce::AudioBuffer<float> block { 2, blockSize };
        int poolIndex = 0;
    };

    // render (buffer) processes one block in place; liveGrains() tells how many grains are sounding.
    template <typename Render, typename LiveGrains>
    void measureBlocks (benchmark::State& state, Render&& render, LiveGrains&& liveGrains)
    {
        NoiseBlocks input;

        for (int b = 0; b < (int) (10.0 * sampleRate) / blockSize; ++b)
            render (input.next());

        double grainSamples = 0.0;

        for (auto _ : state)
        {
            auto& block = input.next();
            render (block);
            grainSamples += (double) liveGrains() * blockSize;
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
