#include "engine/GrainEngine.h"

#include "engine/FeedbackMode.h"
#include "engine/GrainSpan.h"

#include <cmath>

namespace
{
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
}

GrainEngine::GrainEngine() : window (grainWindow()), windowPairs (grainWindowPairs()) {}

void GrainEngine::prepare (double newSampleRate, int channels)
{
    channelCount = juce::jmax (1, channels);
    memory.prepare (channelCount, memorySeconds, newSampleRate);

    activeGrainCount = 0;
    spawnCountdown = 0.0;
    sampleRate = newSampleRate;
    colour.setSampleRate (newSampleRate);

    // A 20 Hz DC-blocker corner: 125.66371 is 2 pi x 20.
    colour.setDcPole (std::exp (-125.66371f / (float) newSampleRate));
    colour.reset();

    attackCoefficient = (float) std::exp (-1.0 / (newSampleRate * 0.001));
    releaseCoefficient = (float) std::exp (-1.0 / (newSampleRate * 0.1));

    const auto rampSteps = (int) std::floor (newSampleRate * rampSeconds);

    for (auto* s : { &memoryRetention, &modeGain, &blend, &regen, &damp, &drive, &levelGain,
                     &size, &density, &spray, &fall, &reverse })
        s->reset (rampSteps);

    clear();
}

void GrainEngine::clear() noexcept
{
    memory.clear();
    activeGrainCount = 0;
    spawnCountdown = 0.0;
    colour.reset();
    outputEnvelope = 0.0f;
    snapFeedbackSmoothers = true;
}

void GrainEngine::process (juce::AudioBuffer<float>& buffer, const EngineParams& params) noexcept
{
    blend.setTargetValue (params.blend);
    regen.setTargetValue (params.regen);
    damp.setTargetValue (params.damp);
    drive.setTargetValue (params.drive);
    levelGain.setTargetValue (params.level > levelGateDb ? std::pow (10.0f, params.level * 0.05f) : 0.0f);
    size.setTargetValue (params.size);
    density.setTargetValue (params.density);
    spray.setTargetValue (params.spray);
    fall.setTargetValue (params.fall);
    reverse.setTargetValue (params.reverse);

    const auto n = juce::jmin (channelCount, buffer.getNumChannels(), 2);

    if (n <= 0)
        return;

    const auto feedback = FeedbackMode::targets (params.feedbackMode);

    if (snapFeedbackSmoothers)
    {
        memoryRetention.setCurrentAndTargetValue (feedback.memoryRetention);
        modeGain.setCurrentAndTargetValue (feedback.modeGain);
        snapFeedbackSmoothers = false;
    }
    else
    {
        memoryRetention.setTargetValue (feedback.memoryRetention);
        modeGain.setTargetValue (feedback.modeGain);
    }

    const auto numSamples = buffer.getNumSamples();
    const auto mono = n == 1;
    auto* left = buffer.getWritePointer (0);
    auto* right = mono ? left : buffer.getWritePointer (1);

    for (int done = 0; done < numSamples; done += chunkSize)
        renderChunk (left + done, right + done, juce::jmin (chunkSize, numSamples - done), mono, params);
}

float GrainEngine::driveCompensationFor (int feedbackMode, int clipMode, float driveNow) noexcept
{
    const auto modes = feedbackMode * 16 + clipMode;

    if (! (driveNow == compensationDrive) || modes != compensationModes)
    {
        compensationDrive = driveNow;
        compensationModes = modes;
        compensation = FeedbackMode::driveCompensation (feedbackMode, clipMode, driveNow);
    }

    return compensation;
}

float GrainEngine::overlapNormFor (float densityNow, float sizeNow) noexcept
{
    if (! (densityNow == normDensity && sizeNow == normSize))
    {
        normDensity = densityNow;
        normSize = sizeNow;
        // The expected number of overlapping grains; the sum is scaled as for uncorrelated sources.
        norm = 1.0f / std::sqrt (juce::jmax (densityNow * sizeNow * 0.001f, 1.0f));
    }

    return norm;
}

// Whether the table is full when a spawn comes due at this sample of the chunk: grains spawned earlier in the
// chunk count, grains whose last tick came before it do not.
bool GrainEngine::tableIsFullAt (int sample) const noexcept
{
    if (activeGrainCount < maxGrains)
        return false;

    int live = 0;

    for (int g = 0; g < activeGrainCount; ++g)
        if (grains[(size_t) g].startSample + grains[(size_t) g].ticksLeft > sample)
            ++live;

    return live >= maxGrains;
}

void GrainEngine::renderChunk (float* left, float* right, int count, bool mono, const EngineParams& params) noexcept
{
    const auto blockStart = memory.writePosition;

    // 1. Controls, sample by sample, and the spawns they schedule. Each smoother advances once per sample.
    for (int i = 0; i < count; ++i)
    {
        controls.blend[i] = blend.getNextValue();
        controls.damp[i] = damp.getNextValue();
        controls.drive[i] = drive.getNextValue();
        const auto modeGainNow = modeGain.getNextValue();
        const auto driveCompensation = driveCompensationFor (params.feedbackMode, params.contentionMode,
                                                             controls.drive[i]);
        controls.loopGain[i] = regen.getNextValue() * modeGainNow * driveCompensation;
        controls.retention[i] = memoryRetention.getNextValue();
        const auto sizeNow = size.getNextValue();
        const auto densityNow = density.getNextValue();
        const auto sprayNow = spray.getNextValue();
        const auto fallNow = fall.getNextValue();
        const auto reverseNow = reverse.getNextValue();
        controls.norm[i] = overlapNormFor (densityNow, sizeNow);
        controls.levelGain[i] = levelGain.getNextValue();

        spawnCountdown -= 1.0;

        if (spawnCountdown <= 0.0)
        {
            if (! tableIsFullAt (i))
            {
                auto& g = grains[(size_t) activeGrainCount++];
                placeGrain (g, blockStart + i, memory.length, random, sampleRate,
                            { sizeNow, sprayNow, fallNow, reverseNow, mono });
                g.startSample = i;
            }

            // Onsets are spaced by the density period with a uniform jitter of plus or minus 10 %.
            const auto u = random.nextDouble();
            spawnCountdown += sampleRate / juce::jmax ((double) densityNow, 0.5) * (1.0 + 0.2 * (u - 0.5));
        }
    }

    // 2. Every grain over the whole chunk, where it reads memory the chunk does not write; the rest are
    //    ticked sample by sample below, between the memory writes, as they would be one sample at a time.
    std::fill (sumLeft, sumLeft + count, 0.0f);
    std::fill (sumRight, sumRight + count, 0.0f);
    int slowCount = 0;

    for (int g = 0; g < activeGrainCount; ++g)
    {
        auto& grain = grains[(size_t) g];
        const auto ticks = juce::jmin (count - grain.startSample, grain.ticksLeft);

        if (ticks <= 0)
            continue;

        const auto plan = planGrainSpan (grain, ticks, blockStart, count, memory);

        if (plan.safe)
            renderGrainSpan (grain, ticks, plan, memory, windowPairs, sumLeft + grain.startSample,
                             sumRight + grain.startSample);
        else
            slowGrains[(size_t) slowCount++] = g;
    }

    // 3. The per-sample frame: mix, limiter, output, feedback and the memory write.
    for (int i = 0; i < count; ++i)
    {
        auto sumL = sumLeft[i];
        auto sumR = sumRight[i];

        for (int s = 0; s < slowCount; ++s)
        {
            auto& grain = grains[(size_t) slowGrains[(size_t) s]];

            if (grain.startSample <= i && grain.ticksLeft > 0)
            {
                const auto out = tickGrain (grain, memory, window);
                sumL += out.left;
                sumR += out.right;
            }
        }

        const auto blendNow = controls.blend[i];
        const auto gain = controls.levelGain[i];
        sumL *= controls.norm[i];
        sumR *= controls.norm[i];

        const auto inL = left[i];
        const auto inR = right[i];

        auto outL = finiteOrZero (((1.0f - blendNow) * inL + blendNow * sumL) * gain);
        auto outR = finiteOrZero (((1.0f - blendNow) * inR + blendNow * sumR) * gain);

        const auto peak = juce::jmax (std::abs (outL), std::abs (outR));
        const auto c = peak > outputEnvelope ? attackCoefficient : releaseCoefficient;
        outputEnvelope = (1.0f - c) * peak + c * outputEnvelope;

        if (outputEnvelope > limiterThreshold)
        {
            const auto scale = limiterThreshold / outputEnvelope;
            outL *= scale;
            outR *= scale;
        }

        left[i] = juce::jlimit (-outputCeiling, outputCeiling, outL);

        if (! mono)
            right[i] = juce::jlimit (-outputCeiling, outputCeiling, outR);

        // Both channels see the same damp and drive, so one update serves the sample.
        colour.update (controls.damp[i], controls.drive[i], params.contentionMode);
        const auto fbL = colour.process (0, sumL) * controls.loopGain[i];
        const auto fbR = mono ? fbL : colour.process (1, sumR) * controls.loopGain[i];

        memory.write (finiteOrZero (fbL + inL), finiteOrZero (fbR + inR), controls.retention[i], ! mono);
    }

    // 4. Sweep out the finished grains; the survivors start the next chunk at its first sample.
    for (int g = 0; g < activeGrainCount;)
    {
        if (grains[(size_t) g].ticksLeft > 0)
        {
            grains[(size_t) g].startSample = 0;
            ++g;
        }
        else
        {
            grains[(size_t) g] = grains[(size_t) --activeGrainCount];
        }
    }
}
