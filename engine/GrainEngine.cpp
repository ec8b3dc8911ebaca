#include "engine/GrainEngine.h"

#include "engine/FeedbackMode.h"

#include <cmath>

namespace
{
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
}

GrainEngine::GrainEngine() : window (grainWindow()) {}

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

    const auto mono = n == 1;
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

    if (numSamples <= 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = mono ? nullptr : buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto blendNow = blend.getNextValue();
        const auto dampNow = damp.getNextValue();
        const auto driveNow = drive.getNextValue();
        const auto modeGainNow = modeGain.getNextValue();
        const auto compensation = FeedbackMode::driveCompensation (params.feedbackMode, params.contentionMode, driveNow);
        const auto loopGain = regen.getNextValue() * modeGainNow * compensation;
        const auto retention = memoryRetention.getNextValue();
        const auto sizeNow = size.getNextValue();
        const auto densityNow = density.getNextValue();
        const auto sprayNow = spray.getNextValue();
        const auto fallNow = fall.getNextValue();
        const auto reverseNow = reverse.getNextValue();

        const auto overlap = juce::jmax (densityNow * sizeNow * 0.001f, 1.0f);
        const auto norm = 1.0f / std::sqrt (overlap);

        const auto inL = left[i];
        const auto inR = mono ? inL : right[i];

        spawnCountdown -= 1.0;

        if (spawnCountdown <= 0.0)
        {
            spawnGrain (grains.data(), activeGrainCount, memory, random, sampleRate,
                        { sizeNow, sprayNow, fallNow, reverseNow, mono });
            const auto u = random.nextDouble();
            spawnCountdown += sampleRate / juce::jmax ((double) densityNow, 0.5) * (1.0 + 0.2 * (u - 0.5));
        }

        auto sumL = 0.0f;
        auto sumR = 0.0f;

        for (int g = 0; g < activeGrainCount;)
        {
            const auto out = tickGrain (grains[(size_t) g], memory, window);
            sumL += out.left;
            sumR += out.right;

            if (out.alive)
                ++g;
            else
                grains[(size_t) g] = grains[(size_t) --activeGrainCount];
        }

        const auto gain = levelGain.getNextValue();
        sumL *= norm;
        sumR *= norm;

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

        colour.update (dampNow, driveNow, params.contentionMode);
        const auto fbL = colour.process (0, sumL) * loopGain;
        auto fbR = fbL;

        if (! mono)
        {
            colour.update (dampNow, driveNow, params.contentionMode);
            fbR = colour.process (1, sumR) * loopGain;
        }

        memory.write (finiteOrZero (fbL + inL), finiteOrZero (fbR + inR), retention, ! mono);
    }
}
