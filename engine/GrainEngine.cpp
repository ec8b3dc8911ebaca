#include "engine/GrainEngine.h"

#include "engine/FeedbackMode.h"
#include "engine/GrainSpan.h"

#include <algorithm>
#include <cmath>

namespace
{
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    bool allFinite (const float* values, int count) noexcept
    {
        // Any NaN or infinity makes the sum of the values times zero a NaN.
        auto sum = 0.0f;

        for (int i = 0; i < count; ++i)
            sum += values[i] * 0.0f;

        return sum == 0.0f;
    }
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
    if (! std::isnan (params.level)) // a level that is no number leaves the gain where it is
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

    // Before the first prepare there is no memory to work with: leave the audio as it is.
    if (memory.length == 0)
        return;

    // After a clear, the storage it swapped out is zeroed a slice per block, many times faster than the block
    // writes, so it is clean again long before the write head could fill the memory.
    if (numSamples > 0)
        memory.zeroSpareSlice (juce::jmax (minimumSpareSlice, numSamples * spareSlicePerSample));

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

    // 1. Controls for every sample of the chunk (each smoother advances once per sample; one at rest just
    //    repeats its target), then the spawns they schedule.
    auto& c = controls;
    blend.fill (c.blend, count);
    damp.fill (c.damp, count);
    const auto driveMoves = drive.fill (c.drive, count);
    modeGain.fill (c.modeGain, count);
    regen.fill (c.regen, count);
    memoryRetention.fill (c.retention, count);
    const auto sizeMoves = size.fill (c.size, count);
    const auto densityMoves = density.fill (c.density, count);
    spray.fill (c.spray, count);
    fall.fill (c.fall, count);
    reverse.fill (c.reverse, count);
    levelGain.fill (c.levelGain, count);

    // Values derived from a control that holds still are computed once for the chunk.
    if (driveMoves)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto driveCompensation = driveCompensationFor (params.feedbackMode, params.contentionMode, c.drive[i]);
            c.loopGain[i] = c.regen[i] * c.modeGain[i] * driveCompensation;
        }
    }
    else
    {
        const auto driveCompensation = driveCompensationFor (params.feedbackMode, params.contentionMode, c.drive[0]);

        for (int i = 0; i < count; ++i)
            c.loopGain[i] = c.regen[i] * c.modeGain[i] * driveCompensation;
    }

    if (sizeMoves || densityMoves)
        for (int i = 0; i < count; ++i)
            c.norm[i] = overlapNormFor (c.density[i], c.size[i]);
    else
        std::fill (c.norm, c.norm + count, overlapNormFor (c.density[0], c.size[0]));

    for (int i = 0; i < count; ++i)
    {
        spawnCountdown -= 1.0;

        if (spawnCountdown <= 0.0)
        {
            if (! tableIsFullAt (i))
            {
                auto& g = grains[(size_t) activeGrainCount++];
                placeGrain (g, blockStart + i, memory.length, random, sampleRate,
                            { c.size[i], c.spray[i], c.fall[i], c.reverse[i], mono });
                g.startSample = i;
            }

            // Onsets are spaced by the density period with a uniform jitter of plus or minus 10 %.
            const auto u = random.nextDouble();
            spawnCountdown += sampleRate / juce::jmax ((double) c.density[i], 0.5) * (1.0 + 0.2 * (u - 0.5));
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

    // 3. The per-sample frame: mix, limiter, output, feedback and the memory write. When no grain needs the
    //    memory written meanwhile, the colour stage runs over the whole chunk first.
    //    A grain sum that overflowed (input near the top of the float range) would leave a NaN in the colour
    //    stage's recursive states for good, and every later memory write would then be replaced by silence:
    //    the stage is reset as soon as its output is not finite.
    const auto colourFirst = slowCount == 0;

    if (colourFirst)
    {
        for (int i = 0; i < count; ++i)
        {
            sumLeft[i] *= c.norm[i];
            sumRight[i] *= c.norm[i];
        }

        std::copy (sumLeft, sumLeft + count, feedbackLeft);
        std::copy (sumRight, sumRight + count, feedbackRight);
        colour.processRun (feedbackLeft, feedbackRight, count, c.damp, c.drive, params.contentionMode, ! mono);

        if (! allFinite (feedbackLeft, count) || (! mono && ! allFinite (feedbackRight, count)))
            colour.reset();
    }

    for (int i = 0; i < count; ++i)
    {
        auto sumL = sumLeft[i];
        auto sumR = sumRight[i];

        if (! colourFirst)
        {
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

            sumL *= c.norm[i];
            sumR *= c.norm[i];
        }

        const auto blendNow = c.blend[i];
        const auto gain = c.levelGain[i];
        const auto inL = juce::jlimit (-inputCeiling, inputCeiling, left[i]);
        const auto inR = juce::jlimit (-inputCeiling, inputCeiling, right[i]);

        auto outL = finiteOrZero (((1.0f - blendNow) * inL + blendNow * sumL) * gain);
        auto outR = finiteOrZero (((1.0f - blendNow) * inR + blendNow * sumR) * gain);

        const auto peak = juce::jmax (std::abs (outL), std::abs (outR));
        const auto coefficient = peak > outputEnvelope ? attackCoefficient : releaseCoefficient;
        outputEnvelope = (1.0f - coefficient) * peak + coefficient * outputEnvelope;

        if (outputEnvelope > limiterThreshold)
        {
            const auto scale = limiterThreshold / outputEnvelope;
            outL *= scale;
            outR *= scale;
        }

        left[i] = juce::jlimit (-outputCeiling, outputCeiling, outL);

        if (! mono)
            right[i] = juce::jlimit (-outputCeiling, outputCeiling, outR);

        auto fbL = sumL;
        auto fbR = sumR;

        if (colourFirst)
        {
            fbL = feedbackLeft[i];
            fbR = feedbackRight[i];
        }
        else
        {
            // Both channels see the same damp and drive, so one update serves the sample.
            colour.update (c.damp[i], c.drive[i], params.contentionMode);

            if (mono)
                fbL = colour.process (0, sumL);
            else
                colour.processStereo (fbL, fbR);

            if (! std::isfinite (fbL) || ! std::isfinite (fbR))
                colour.reset();
        }

        fbL *= c.loopGain[i];
        fbR = mono ? fbL : fbR * c.loopGain[i];

        memory.write (finiteOrZero (fbL + inL), finiteOrZero (fbR + inR), c.retention[i], ! mono);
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
