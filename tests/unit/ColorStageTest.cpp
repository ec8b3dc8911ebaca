/*
 * Checks the colour stage from its parts up to whole streams: damp curve, drive shaper, half-band
 * oversampler, DC blocker, then the stage as a whole. The part tests compare with worked numbers,
 * while the stream tests feed equal input to two stages through different entry points and demand
 * exactly equal floats. A stage is given its sample rate and a reset first, then an update with
 * the settings of each sample before that sample is processed; processRun takes the settings as
 * arrays instead.
 */
#include "engine/ColorStage.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DampControl, CornersAndFeedbackFadeFollowDamp)
{
    struct Case
    {
        float damp;
        bool highpass;
        float cutoffHz, tolerance, dampGain;
    };

    // Up to a magnitude of 0.85 the cutoff follows a power law: 18000 x (150 / 18000)^0.85 = 307.6
    // Hz as a low-pass, 20 x (4000 / 20)^0.85 = 1806.8 Hz as a high-pass. From there to 1 it runs
    // on to 10 Hz or 16 kHz while the gain falls from 1 to 0.
    const Case cases[] {
        { 0.0f, false, 18000.0f, 0.5f, 1.0f },
        { -0.85f, false, 307.6f, 0.1f, 1.0f },
        { -0.925f, false, 55.5f, 0.1f, 0.5f }, // halfway between the knee and 10 Hz, logarithmically
        { -1.0f, false, 10.0f, 0.01f, 0.0f },
        { 0.85f, true, 1806.8f, 0.1f, 1.0f },
        { 1.0f, true, 16000.0f, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        ColorStage stage;
        stage.setSampleRate (48000.0);
        stage.reset();
        stage.update (c.damp, 0.0f, 0);

        const auto cutoff = DampFilter::cutoffHz (c.damp);
        EXPECT_NEAR (cutoff, c.cutoffHz, c.tolerance) << "damp " << c.damp;
        EXPECT_EQ (stage.isHighpass(), c.highpass) << "damp " << c.damp;
        EXPECT_NEAR (stage.getDampGain(), c.dampGain, 1.0e-6f) << "damp " << c.damp;
        EXPECT_FLOAT_EQ (stage.getFilterCoefficient(), 1.0f - std::exp (-6.2831855f * cutoff / 48000.0f));
    }
}

TEST (DampControl, FullDampSilencesTheFeedback)
{
    for (const auto damp : { -1.0f, 1.0f })
    {
        ColorStage stage;
        stage.setSampleRate (48000.0);
        stage.reset();

        // The gain must be zero from the first update on, without a ramp, so even the first sample
        // is compared exactly.
        for (int i = 0; i < 200; ++i)
        {
            stage.update (damp, 0.5f, 1);
            EXPECT_EQ (stage.process (0, std::sin ((float) i * 0.1f)), 0.0f);
        }
    }
}

TEST (DriveShaper, ClipModesKeepTheSmallSignalGainAtOne)
{
    for (const auto mode : { 0, 1, 2 })
        for (const auto drive : { 0.0f, 0.3f, 1.0f })
        {
            DriveShaper shaper;
            shaper.configure (drive, mode);
            // At 0.001 the curves are almost straight, so output over input is the small-signal
            // gain.
            EXPECT_NEAR (shaper (0.001f) / 0.001f, 1.0f, 1.0e-5f) << "mode " << mode << " drive " << drive;
        }

    DriveShaper limit;
    limit.configure (0.0f, 0);
    // With amount 1 the raw gain at 0.001 is 1 / 1.001; dividing by it gives 0.5 / 1.5 x 1.001 =
    // 0.33367.
    EXPECT_FLOAT_EQ (limit (0.5f), 0.5f / 1.5f / (1.0f / 1.001f)) << "x / (1 + |x|) x 1.001";
    EXPECT_NEAR (limit (1000.0f), 1.0f, 0.002f);

    DriveShaper saturate;
    saturate.configure (0.0f, 1);
    EXPECT_NEAR (saturate (0.5f), std::tanh (0.5f), 1.0e-6f);
}

TEST (DriveShaper, FoldReflectsAtPlusMinusOneAtMostFourTimes)
{
    DriveShaper fold;
    fold.configure (1.0f, 2);
    ASSERT_FLOAT_EQ (fold.amount, 9.0f);

    // 0.5 x 9 = 4.5 folds to -2.5 and, in the same pass, to 0.5.
    EXPECT_FLOAT_EQ (fold (0.5f) / fold.normalisation, 0.5f);
    // 20 is still at 4 after four passes and is clipped.
    EXPECT_FLOAT_EQ (fold (20.0f / 9.0f) / fold.normalisation, 1.0f);

    DriveShaper gentle;
    gentle.configure (0.0f, 2);
    EXPECT_FLOAT_EQ (gentle (0.9f), 0.9f) << "drive 0 folds only beyond plus or minus 1";
    EXPECT_FLOAT_EQ (gentle (1.2f), 0.8f);
}

TEST (Oversampler, HalfbandKernelAndChainPassDcAtUnity)
{
    float ones[16];
    std::fill (std::begin (ones), std::end (ones), 1.0f);
    // A window of ones returns the sum of the taps.
    EXPECT_NEAR (HalfbandKernel::apply (ones), 0.49995f, 1.0e-6f);

    ShaperOversampler oversampler;
    float y = 0.0f;

    // The delay lines must fill with the constant before the output settles; the identity shaper
    // leaves only the filters' own gain to measure.
    for (int i = 0; i < 64; ++i)
        y = oversampler.process (0, 1.0f, [] (float v) { return v; });

    EXPECT_NEAR (y, 1.0f, 5.0e-4f);
}

TEST (DcBlocking, AConstantDecaysWithATwentyHertzPole)
{
    const auto pole = std::exp (-125.66371f / 48000.0f);
    DcBlocker blocker;

    // The first step passes whole because the blocker starts from zero. After it the input
    // difference is 0, so each output is the last one times the pole.
    EXPECT_EQ (blocker.process (1.0f, pole), 1.0f);

    float out = 1.0f;
    for (int i = 1; i <= 480; ++i)
        out = blocker.process (1.0f, pole);

    EXPECT_NEAR (out, std::pow (pole, 480.0f), 1.0e-4f) << "10 ms: e^-1.26";

    // Now 5280 samples, or 110 ms, after the step: e^-13.8 is about 1e-6.
    for (int i = 0; i < 4800; ++i)
        out = blocker.process (1.0f, pole);

    EXPECT_LT (std::abs (out), 1.0e-5f);
}

TEST (ColorStageLifecycle, AResetRecomputesEvenForUnchangedSettings)
{
    ColorStage stage;
    stage.setSampleRate (48000.0);
    stage.reset();
    stage.update (-0.5f, 0.2f, 1);
    const auto at48k = stage.getFilterCoefficient();

    stage.setSampleRate (96000.0);
    stage.update (-0.5f, 0.2f, 1);
    EXPECT_EQ (stage.getFilterCoefficient(), at48k) << "nothing changed, nothing recomputed";

    stage.reset();
    stage.update (-0.5f, 0.2f, 1);
    // At damp -0.5 the cutoff is about 1643 Hz, so the coefficient falls from about 0.19 at 48 kHz
    // to 0.10 at 96 kHz.
    EXPECT_LT (stage.getFilterCoefficient(), at48k);
}

TEST (ColorStageLifecycle, StereoProcessingEqualsTwoSingleChannelsAcrossMonoStretches)
{
    for (const auto mode : { 0, 1, 2 })
    {
        ColorStage pair, single;

        for (auto* stage : { &pair, &single })
        {
            stage->setSampleRate (48000.0);
            stage->setDcPole (std::exp (-125.66371f / 48000.0f));
            stage->reset();
        }

        juce::Random random (3);

        for (int i = 0; i < 3000; ++i)
        {
            // Damp crosses zero at about sample 1500, so the filter type switches in mid-stream.
            const auto damp = -0.6f + 0.0004f * (float) i;
            const auto drive = 0.001f * (float) (i % 1000);
            const auto left = (random.nextFloat() - 0.5f) * 4.0f;
            const auto right = (random.nextFloat() - 0.5f) * 4.0f;
            pair.update (damp, drive, mode);
            single.update (damp, drive, mode);

            // Every few hundred samples, a stretch in which only the left channel runs.
            if ((i / 250) % 3 == 1)
            {
                ASSERT_EQ (pair.process (0, left), single.process (0, left));
                // The right channel's history stands still in both stages here, so the next stereo
                // sample meets two channels that have run for different lengths.
                continue;
            }

            auto l = left, r = right;
            pair.processStereo (l, r);
            ASSERT_EQ (l, single.process (0, left)) << "mode " << mode << " sample " << i;
            ASSERT_EQ (r, single.process (1, right)) << "mode " << mode << " sample " << i;
        }
    }
}

TEST (ColorStageLifecycle, RunsEqualSampleBySampleProcessing)
{
    for (const auto mode : { 0, 1, 2 })
    {
        ColorStage runs, single;

        for (auto* stage : { &runs, &single })
        {
            stage->setSampleRate (48000.0);
            stage->setDcPole (std::exp (-125.66371f / 48000.0f));
            stage->reset();
        }

        juce::Random random (11);
        int position = 0;

        // Runs of every length up to the maximum, stereo and mono, between stretches of single samples. Drive
        // holds still in some runs and moves in others (a sawtooth beyond both ends of its range, so clamped
        // settings occur too): the oversampled shaper must then give each value its own sample's setting.
        for (int round = 0; round < 200; ++round)
        {
            const auto count = 1 + round % ShaperOversampler::maxRun;
            // Every fifth round is mono, every third holds drive still and every seventh goes
            // sample by sample; each combination occurs within 105 rounds.
            const auto stereo = round % 5 != 3;
            const auto driveMoves = round % 3 != 0;
            float left[ShaperOversampler::maxRun], right[ShaperOversampler::maxRun], damps[ShaperOversampler::maxRun],
                drives[ShaperOversampler::maxRun];

            for (int i = 0; i < count; ++i)
            {
                left[i] = (random.nextFloat() - 0.5f) * 4.0f;
                right[i] = (random.nextFloat() - 0.5f) * 4.0f;
                damps[i] = std::sin (0.001f * (float) (position + i));
                drives[i] = driveMoves ? -0.1f + 1.2f * (float) ((position + i) % 97) / 96.0f : 0.1f * (float) (round % 11);
            }

            float expectedLeft[ShaperOversampler::maxRun], expectedRight[ShaperOversampler::maxRun];

            // The expected values come first because the stage under test overwrites left and
            // right in place.
            for (int i = 0; i < count; ++i)
            {
                single.update (damps[i], drives[i], mode);
                expectedLeft[i] = single.process (0, left[i]);
                // A mono run must leave the right buffer as it was, so its input is the expected
                // value.
                expectedRight[i] = stereo ? single.process (1, right[i]) : right[i];
            }

            // Changing paths on one stage shows that each leaves the histories where the other
            // expects them.
            if (round % 7 == 6)
            {
                // This stretch sample by sample, through the stereo path.
                for (int i = 0; i < count; ++i)
                {
                    runs.update (damps[i], drives[i], mode);
                    if (stereo)
                        runs.processStereo (left[i], right[i]);
                    else
                        left[i] = runs.process (0, left[i]);
                }
            }
            else
            {
                runs.processRun (left, right, count, damps, drives, mode, stereo);
            }

            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "mode " << mode << " round " << round << " sample " << i;
                ASSERT_EQ (right[i], expectedRight[i]) << "mode " << mode << " round " << round << " sample " << i;
            }

            position += count;
        }
    }
}
