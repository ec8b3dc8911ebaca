// The engine against a plain per-sample rendering of its definition, written here without any of the engine's
// own code: one grain after another, one sample after another, every value computed where the definition
// computes it. It guards every restructuring of the fast engine.

#include "engine/GrainEngine.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // position counts samples from the last clear without wrapping, like writePosition; indexOf
    // folds it into the memory. rate is memory samples per output sample, age and length are
    // output samples, and the gains stay as set at the spawn.
    struct ReferenceGrain
    {
        double position, rate;
        bool reverse;
        double age, length;
        float gainLeft, gainRight;
    };

    float hann (int i) { return 0.5f - 0.5f * std::cos ((float) i * 6.2831855f * 0.0009765625f); }

    // The sixteen symmetric outer taps of a half-band filter, with alternating signs. They sum to
    // about 0.49995; decimate adds the centre tap of one half, and interpolate doubles the result
    // instead.
    float kernel (const float* h)
    {
        const float c[8] = { 0.00054928707f, 0.0021724424f, 0.005781667f, 0.01268236f,
                             0.02497573f,    0.047232497f,  0.09545007f,  0.31464425f };
        float acc = 0.0f;
        for (int i = 0; i < 8; ++i)
            acc = (i % 2 == 0) ? acc - c[i] * (h[i] + h[15 - i]) : acc + c[i] * (h[i] + h[15 - i]);
        return acc;
    }

    void shiftIn (float* h, int n, float v)
    {
        for (int i = n - 1; i > 0; --i)
            h[i] = h[i - 1];
        h[0] = v;
    }

    struct ReferenceChannel
    {
        float lowpass = 0, highpass = 0, dcIn = 0, dcOut = 0;
        // up1 and up2 raise the rate to twice and then four times, down1 and down2 bring it back;
        // the delays of nine carry the branch that skips the kernel.
        float up1[16] {}, up2[16] {}, down1[16] {}, down2[16] {}, delay1[9] {}, delay2[9] {};
    };

    // process handles each sample in a fixed order: advance the smoothers, perhaps spawn, sum the
    // grains, write the output, colour the grain sum, then store input plus feedback and advance
    // writePosition. Feedback therefore reaches the grains only in later samples, through the
    // memory.
    struct ReferenceEngine
    {
        // A new target within float epsilon (relative) of the old one leaves the ramp alone.
        struct Smoother : juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
        {
            using SmoothedValue::SmoothedValue;

            // Hides the base method. A target that differs only by rounding, such as 100 against
            // 100.00001, would otherwise restart the 20 ms ramp.
            void setTargetValue (float v)
            {
                const float t = getTargetValue();
                if (std::abs (v - t) <= std::max (FLT_MIN, FLT_EPSILON * std::max (std::abs (v), std::abs (t))))
                    return;
                SmoothedValue::setTargetValue (v);
            }
        };

        double sampleRate = 44100;
        int channelCount = 2, memoryLength = 0, memoryChannels = 0;
        std::vector<float> memory[2];
        juce::int64 writePosition = 0;
        std::vector<ReferenceGrain> grains;
        juce::Random random;
        double spawnCountdown = 0;
        float envelope = 0, attack = 0, release = 0;
        Smoother retention { 0.6f }, modeGain { 2.92f }, blend { 0.5f }, regen { 0.5f }, damp { -0.3f },
            drive { 0.2f }, level { 1.0f }, size { 100.0f }, density { 20.0f }, spray { 0.25f }, fall { 0.0f },
            reverse { 0.15f };
        bool snap = true;

        // colour stage
        ReferenceChannel ch[2];
        // NAN equals nothing, itself included, so the first updateColour after a clear computes
        // both groups of settings.
        float lastDamp = NAN, lastDrive = NAN, coefficient = 0, dampGain = 1, amount = 1, normalisation = 1;
        float dcPole = 0.9971f;
        bool highpass = false;
        int clipMode = 1;

        void prepare (double rate, int channels)
        {
            channelCount = std::max (1, channels);
            memoryLength = std::max (64, (int) std::ceil (5.0 * rate));
            memoryChannels = std::min (channelCount, 2);
            sampleRate = rate;
            dcPole = std::exp (-125.66371f / (float) rate);
            attack = (float) std::exp (-1.0 / (rate * 0.001));
            release = (float) std::exp (-1.0 / (rate * 0.1));
            for (auto* s : { &retention, &modeGain, &blend, &regen, &damp, &drive, &level, &size, &density, &spray,
                             &fall, &reverse })
                s->reset ((int) std::floor (rate * 0.02));
            clear();
        }

        void clear()
        {
            for (auto& m : memory)
                m.assign ((size_t) memoryLength, 0.0f);
            writePosition = 0;
            grains.clear();
            spawnCountdown = 0;
            ch[0] = ch[1] = {};
            lastDamp = lastDrive = NAN;
            envelope = 0;
            snap = true;
        }

        float shape (float x) const
        {
            if (clipMode == 0)
                return x / (1.0f + amount * std::abs (x)) * normalisation;
            if (clipMode == 1)
                return std::tanh (amount * x) * normalisation;
            float y = amount * x;
            // Each pass reflects at the top and then at the bottom, so a single pass takes 3.2 to
            // -1.2 and on to -0.8. What is still outside after four passes is clamped.
            for (int pass = 0; pass < 4 && (y < -1.0f || y > 1.0f); ++pass)
            {
                if (y > 1.0f) y = 2.0f - y;
                if (y < -1.0f) y = -2.0f - y;
            }
            return std::clamp (y, -1.0f, 1.0f) * normalisation;
        }

        // Recomputes only what changed, in two independent groups. The sample rate is not
        // compared, so a new rate takes effect through the clear in prepare.
        void updateColour (float d, float dr, int mode)
        {
            if (d != lastDamp)
            {
                lastDamp = d;
                highpass = d > 0;
                const float f0 = highpass ? 20.0f : 18000.0f, fMid = highpass ? 4000.0f : 150.0f,
                            fEnd = highpass ? 16000.0f : 10.0f;
                // ratio^a moves the cutoff evenly in octaves away from f0: damp -0.5 gives 18000 x
                // sqrt (150 / 18000) = 1643 Hz. Past 0.85 a second such line runs to fEnd,
                // starting from the knee's own value so that the curve has no jump.
                const float a = std::abs (d), ratio = fMid / f0, knee = std::pow (ratio, 0.85f) * f0;
                const float cutoff = a <= 0.85f ? std::pow (ratio, a) * f0
                                                : knee * std::pow (fEnd / knee, (a - 0.85f) / 0.14999998f);
                dampGain = a <= 0.85f ? 1.0f : 1.0f - (a - 0.85f) / 0.14999998f;
                coefficient = 1.0f - std::exp (-6.2831855f * cutoff / (float) sampleRate);
            }
            if (dr != lastDrive || mode != clipMode)
            {
                lastDrive = dr;
                clipMode = mode;
                const float k = mode == 0 ? 6.0f : mode == 1 ? 5.0f : 8.0f;
                amount = 1.0f + k * std::clamp (dr, 0.0f, 1.0f);
                // shape multiplies by normalisation, so it must be 1 while the small-signal gain
                // is measured. With tanh at full drive the amount is 6 and normalisation becomes
                // about 1/6.
                normalisation = 1.0f;
                const float g = shape (0.001f) / 0.001f;
                normalisation = g > 0.000001f ? 1.0f / g : 1.0f;
            }
        }

        // Tone filter, shaper at four times the rate, DC blocker, then damp gain. Each call
        // advances the channel's histories, so it must run once per channel and sample.
        float colour (int c, float x)
        {
            auto& s = ch[c];
            if (highpass)
            {
                // The high-pass is the input minus its one-pole average. The state of the filter
                // not in use stays as it was until damp changes sides.
                s.highpass += (x - s.highpass) * coefficient;
                x = x - s.highpass;
            }
            else
            {
                s.lowpass += (x - s.lowpass) * coefficient;
                x = s.lowpass;
            }
            // One input becomes two outputs: the stored sample eight steps old, then the value
            // halfway to its successor h[7]. The factor 2 makes up for the kernel's sum of one
            // half.
            auto interpolate = [] (float* h, float v, float& even, float& odd)
            {
                shiftIn (h, 16, v);
                even = h[8];
                odd = 2.0f * kernel (h);
            };
            // a and b are neighbours in time. Delaying b by eight pairs puts it between h[7] and
            // h[8], in the middle of the kernel, where the centre tap belongs.
            auto decimate = [] (float* h, float* delay, float a, float b)
            {
                shiftIn (h, 16, a);
                shiftIn (delay, 9, b);
                return kernel (h) + 0.5f * delay[8];
            };
            float e1, o1, E1, O1, E2, O2;
            interpolate (s.up1, x, e1, o1);
            // Both halves pass through the same up2 and down1, so e1 must go in before o1, and the
            // pair for m1 before the pair for m2; swapped calls would scramble the histories.
            interpolate (s.up2, e1, E1, O1);
            interpolate (s.up2, o1, E2, O2);
            const float m1 = decimate (s.down1, s.delay1, shape (E1), shape (O1));
            const float m2 = decimate (s.down1, s.delay1, shape (E2), shape (O2));
            const float y = decimate (s.down2, s.delay2, m1, m2);
            const float out = y - s.dcIn + dcPole * s.dcOut;
            s.dcIn = y;
            s.dcOut = out;
            return out * dampGain;
        }

        int indexOf (double p) const
        {
            // The remainder of a negative number is negative: with 240000 samples, position -3
            // gives -3 and then index 239997. Grains reach such positions soon after a clear, when
            // they start before sample 0.
            auto k = (juce::int64) std::floor (p) % memoryLength;
            return (int) (k < 0 ? k + memoryLength : k);
        }

        void spawn (float sz, float sp, float fl, float rv, bool mono)
        {
            // A full table returns before any random draw. Both engines start from one seed, so
            // the number and order of the draws below matter: one more or less would shift every
            // later grain.
            if (grains.size() >= 512)
                return;
            const double sizeSamples = (double) sz * 0.001 * sampleRate;
            const double grainLength = sizeSamples < 2.0 ? 2.0 : std::min (memoryLength * 0.5, sizeSamples);
            // fall spans two octaves each way: -1 gives 1/4, 0 gives 1 and 1 gives 4.
            const double ratio = std::pow (2.0, (double) fl * 24.0 / 12.0);
            const double span = ratio * grainLength + 4.0;
            // span is the stretch of memory the grain crosses, farthest the room left behind it.
            // At 48 kHz, 100 ms and fall 0, span is 4804, farthest 230392 and guard 960, so with
            // spray 0 a grain starts 4804 to 5764 samples back. At 1000 ms and fall 1 the span of
            // 192004 exceeds the 191996 available; the maximum then leaves farthest and guard at
            // 1.
            const double farthest = std::max (memoryLength - grainLength - 4.0, span + 1.0) - span;
            const double guard = std::min (std::max (0.02 * sampleRate, 0.2 * grainLength), farthest);
            const double u1 = random.nextDouble(), u2 = random.nextDouble();
            const double start = (double) writePosition - (span + u1 * guard + u2 * (double) sp * (farthest - guard));
            const bool reversed = rv > random.nextFloat();
            const float pan = mono ? 0.5f : random.nextFloat();
            ReferenceGrain g;
            g.length = std::max (grainLength, 2.0);
            g.rate = std::max (ratio, 0.001);
            g.reverse = reversed;
            g.age = 0;
            // A reversed grain begins at the far end and reads back to start, covering the same
            // stretch.
            g.position = reversed ? start + g.rate * g.length : start;
            g.gainLeft = std::cos (pan * 1.5707964f);
            g.gainRight = std::sin (pan * 1.5707964f);
            grains.push_back (g);
        }

        void process (juce::AudioBuffer<float>& buffer, const EngineParams& p)
        {
            blend.setTargetValue (p.blend);
            regen.setTargetValue (p.regen);
            damp.setTargetValue (p.damp);
            drive.setTargetValue (p.drive);
            // Decibels to a factor: 6 gives about 1.995, while -100 and below give exact silence.
            level.setTargetValue (p.level > -100.0f ? std::pow (10.0f, p.level * 0.05f) : 0.0f);
            size.setTargetValue (p.size);
            density.setTargetValue (p.density);
            spray.setTargetValue (p.spray);
            fall.setTargetValue (p.fall);
            reverse.setTargetValue (p.reverse);
            const int n = std::min ({ channelCount, buffer.getNumChannels(), 2 });
            if (n == 0)
                return;
            const float retentionTarget = p.feedbackMode == 0 ? 0.0f : 0.6f;
            const float gainTarget = p.feedbackMode == 0 ? 2.62f / 0.75f : 2.19f / 0.75f;
            // The first block after a clear jumps to its mode's values; later mode changes glide
            // over the ramp.
            if (snap)
            {
                retention.setCurrentAndTargetValue (retentionTarget);
                modeGain.setCurrentAndTargetValue (gainTarget);
                snap = false;
            }
            else
            {
                retention.setTargetValue (retentionTarget);
                modeGain.setTargetValue (gainTarget);
            }

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float bl = blend.getNextValue(), dm = damp.getNextValue(), dr = drive.getNextValue(),
                            mg = modeGain.getNextValue();
                // pow with a fractional exponent is NaN for a negative base, so drive is clamped
                // first.
                const float A = std::clamp (dr, 0.0f, 1.0f);
                float comp;
                if (p.feedbackMode == 0)
                    comp = p.contentionMode == 0 ? 1.083f + 0.197f * std::pow (A, 0.55f)
                         : p.contentionMode == 1 ? 1.0f + 0.087f * std::pow (A, 1.5f)
                                                 : 1.0f;
                else
                    comp = p.contentionMode == 0 ? 1.087f + 0.519f * A
                         : p.contentionMode == 1 ? 0.99f + 0.133f * std::pow (A, 1.5f)
                                                 : 0.991f + 0.145f * std::pow (A, 5.0f);
                const float loopGain = regen.getNextValue() * mg * comp;
                const float ret = retention.getNextValue();
                const float sz = size.getNextValue(), de = density.getNextValue(), sp = spray.getNextValue(),
                            fl = fall.getNextValue(), rv = reverse.getNextValue();
                // density x size in seconds is the mean number of overlapping grains: 20 per
                // second of 100 ms each give 2, and a factor of 0.707. The floor of 1 keeps sparse
                // grains from being boosted.
                const float norm = 1.0f / std::sqrt (std::max (de * sz * 0.001f, 1.0f));
                const float inL = buffer.getSample (0, i), inR = n == 2 ? buffer.getSample (1, i) : inL;

                // After a clear the countdown falls to -1 at once, so the first sample spawns.
                // Adding the interval, not setting it, carries the fraction over: at density 20
                // and 48 kHz it is 2400 samples, give or take 10 percent.
                spawnCountdown -= 1.0;
                if (spawnCountdown <= 0.0)
                {
                    spawn (sz, sp, fl, rv, n == 1);
                    spawnCountdown += sampleRate / std::max ((double) de, 0.5) * (1.0 + 0.2 * (random.nextDouble() - 0.5));
                }

                float sumL = 0, sumR = 0;
                // g moves on only when the grain lives. A finished one is replaced by the last,
                // which is then played at the same index within this sample; stepping on would
                // skip it.
                for (size_t g = 0; g < grains.size();)
                {
                    auto& gr = grains[g];
                    // No read goes past the write position, whose slot still holds old content
                    // because the store comes at the end of the sample.
                    const double pos = std::min ((double) writePosition, gr.position);
                    const double f = std::floor (pos);
                    const int k0 = indexOf (f), k1 = k0 + 1 == memoryLength ? 0 : k0 + 1;
                    const float frac = (float) (pos - f);
                    const auto& m0 = memory[0];
                    const auto& m1 = memoryChannels == 2 ? memory[1] : memory[0];
                    const float sL = m0[(size_t) k0] + (m0[(size_t) k1] - m0[(size_t) k0]) * frac;
                    const float sR = m1[(size_t) k0] + (m1[(size_t) k1] - m1[(size_t) k0]) * frac;
                    const float x = (float) (gr.age / gr.length) * 1024.0f;
                    const int j = std::clamp ((int) x, 0, 1023);
                    const float t = std::clamp (x - (float) j, 0.0f, 1.0f);
                    const float w = hann (j) + (hann (j + 1) - hann (j)) * t;
                    const float s = (sL + sR) * 0.5f * w;
                    sumL += s * gr.gainLeft;
                    sumR += s * gr.gainRight;
                    gr.position += gr.reverse ? -gr.rate : gr.rate;
                    gr.age += 1.0;
                    if (gr.length > gr.age)
                        ++g;
                    else
                    {
                        gr = grains.back();
                        grains.pop_back();
                    }
                }

                const float lv = level.getNextValue();
                // The normalised sums also go on to the feedback below; blend, level and the
                // limiter affect only the output.
                sumL *= norm;
                sumR *= norm;
                float outL = ((1 - bl) * inL + bl * sumL) * lv, outR = ((1 - bl) * inR + bl * sumR) * lv;
                // An infinity let into the envelope would never decay out of it.
                if (! std::isfinite (outL)) outL = 0;
                if (! std::isfinite (outR)) outR = 0;
                const float peak = std::max (std::abs (outL), std::abs (outR));
                // Rises with a time constant of 1 ms and falls with one of 100 ms. An envelope of
                // 1.9 halves both channels alike, which keeps their balance; the final clamp
                // catches peaks the envelope has not yet followed.
                const float c = peak > envelope ? attack : release;
                envelope = (1 - c) * peak + c * envelope;
                if (envelope > 0.95f)
                {
                    outL *= 0.95f / envelope;
                    outR *= 0.95f / envelope;
                }
                buffer.setSample (0, i, std::clamp (outL, -0.99f, 0.99f));
                if (n == 2)
                    buffer.setSample (1, i, std::clamp (outR, -0.99f, 0.99f));

                updateColour (dm, dr, p.contentionMode);
                const float fbL = colour (0, sumL) * loopGain;
                const float fbR = n == 2 ? colour (1, sumR) * loopGain : fbL;
                float wL = fbL + inL, wR = fbR + inR;
                if (! std::isfinite (wL)) wL = 0;
                if (! std::isfinite (wR)) wR = 0;
                const int k = indexOf ((double) writePosition);
                // A retention of 0 replaces what was written one memory length ago; 0.6 leaves
                // that much of it beneath the new sound.
                memory[0][(size_t) k] = ret * memory[0][(size_t) k] + wL;
                if (n == 2)
                    memory[1][(size_t) k] = ret * memory[1][(size_t) k] + wR;
                ++writePosition;
            }
        }
    };

    // One stretch of the scenario: parameters, how many samples, in which block sizes, and how many channels
    // the host buffer carries.
    struct Segment
    {
        EngineParams params;
        int samples;
        int blockSize;
        int bufferChannels = 2;
        bool clearFirst = false;
    };

    EngineParams with (std::initializer_list<std::pair<float EngineParams::*, float>> values, int clip, int feedback)
    {
        EngineParams p;
        for (auto [field, value] : values)
            p.*field = value;
        p.contentionMode = clip;
        p.feedbackMode = feedback;
        return p;
    }

    // Noise with a slow swell, loud enough to drive the shaper and the limiter now and then.
    float inputSample (int channel, juce::int64 index, juce::Random& random)
    {
        const auto swell = 0.6f + 0.5f * std::sin ((float) index * 0.0007f + (float) channel);
        return (random.nextFloat() * 2.0f - 1.0f) * swell;
    }

    struct Difference
    {
        double worst = 0.0;
        juce::int64 at = -1;
    };

    // Equal seeds, calls and input let the two engines be compared sample by sample. State runs on
    // from segment to segment, so changes of mode, block size and channel count happen in
    // mid-stream.
    Difference renderBoth (double sampleRate, int engineChannels, const std::vector<Segment>& segments)
    {
        GrainEngine engine;
        ReferenceEngine reference;
        engine.setRandomSeed (4242);
        reference.random.setSeed (4242);
        engine.prepare (sampleRate, engineChannels);
        reference.prepare (sampleRate, engineChannels);

        juce::Random noise (7);
        Difference difference;
        juce::int64 position = 0;

        for (const auto& segment : segments)
        {
            if (segment.clearFirst)
            {
                engine.clear();
                reference.clear();
            }

            for (int done = 0; done < segment.samples;)
            {
                const auto count = std::min (segment.blockSize, segment.samples - done);
                juce::AudioBuffer<float> a (segment.bufferChannels, count), b (segment.bufferChannels, count);

                for (int ch = 0; ch < segment.bufferChannels; ++ch)
                    for (int i = 0; i < count; ++i)
                        a.setSample (ch, i, inputSample (ch, position + i, noise));

                b.makeCopyOf (a);
                engine.process (a, segment.params);
                reference.process (b, segment.params);

                for (int ch = 0; ch < segment.bufferChannels; ++ch)
                    for (int i = 0; i < count; ++i)
                    {
                        const auto d = std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i));
                        if (d > difference.worst)
                            difference = { d, position + i };
                    }

                done += count;
                position += count;

                // An empty block leaves done where it is, so without this the loop would not end.
                if (count == 0)
                    break;
            }
        }

        return difference;
    }

    using P = EngineParams;
    // Reordered arithmetic may round differently, so exact equality is not asked; 5e-6 is about
    // -106 dB against full scale.
    constexpr double tolerance = 5.0e-6;
}

// All six pairs of clip and feedback mode occur. The first five segments make 300000 samples, so
// writing wraps round the 240000-sample memory before the clear. Later ones bring one-sample
// blocks, a mono buffer in a stereo engine and an empty block.
TEST (EngineReference, StereoSceneWithEveryModeMatchesThePlainRendering)
{
    const std::vector<Segment> segments {
        { with ({ { &P::reverse, 0.5f }, { &P::fall, 0.3f }, { &P::regen, 0.9f } }, 0, 0), 24000, 512 },
        { with ({ { &P::reverse, 0.8f }, { &P::fall, -0.6f }, { &P::damp, 0.5f }, { &P::drive, 0.7f },
                  { &P::blend, 1.0f }, { &P::regen, 1.0f } }, 1, 1), 24000, 333 },
        { with ({ { &P::fall, 1.0f }, { &P::drive, 1.0f }, { &P::density, 300.0f }, { &P::size, 1000.0f },
                  { &P::spray, 1.0f }, { &P::reverse, 0.5f }, { &P::level, 6.0f } }, 2, 1), 12000, 480 },
        // Beyond the density parameter's range the table fills: spawns are dropped but still rescheduled.
        { with ({ { &P::density, 1000.0f }, { &P::size, 1000.0f }, { &P::fall, -0.2f }, { &P::reverse, 0.5f } }, 1, 0),
          48000, 512 },
        { with ({ { &P::fall, 1.0f }, { &P::size, 1000.0f }, { &P::density, 120.0f }, { &P::reverse, 1.0f },
                  { &P::damp, -0.95f }, { &P::drive, 0.4f } }, 2, 0), 48000 * 4, 1024 },
        { with ({ { &P::size, 25.0f }, { &P::density, 300.0f }, { &P::fall, -1.0f }, { &P::spray, 0.0f },
                  { &P::blend, 0.9f }, { &P::level, 12.0f } }, 1, 0), 12000, 64, 2, true },
        { with ({ { &P::size, 40.0f }, { &P::reverse, 0.5f }, { &P::fall, 0.5f } }, 0, 1), 6000, 1, 2 },
        { with ({ { &P::size, 60.0f }, { &P::reverse, 0.3f }, { &P::fall, 0.2f } }, 1, 1), 6000, 97, 1 },
        { with ({ { &P::reverse, 0.5f }, { &P::spray, 0.8f }, { &P::regen, 0.8f } }, 0, 1), 24000, 512 },
        { with ({}, 0, 0), 3000, 0 },
    };

    const auto difference = renderBoth (48000.0, 2, segments);
    EXPECT_LE (difference.worst, tolerance) << "at sample " << difference.at;
}

// Each segment is one whole memory length at this rate, so old content is met again. The mono
// engine still gets stereo buffers; their second channel must come back untouched, since the
// reference writes only the first.
TEST (EngineReference, ShortGrainsAtALowRateAndAMonoEngineMatchThePlainRendering)
{
    // At 4 kHz a 25 ms grain two octaves down spans only 29 samples of memory, so new grains read what
    // the same block has just written.
    const std::vector<Segment> segments {
        { with ({ { &P::size, 25.0f }, { &P::density, 300.0f }, { &P::fall, -1.0f }, { &P::reverse, 0.5f },
                  { &P::spray, 0.0f }, { &P::regen, 0.6f } }, 2, 0), 20000, 256 },
        { with ({ { &P::size, 30.0f }, { &P::density, 150.0f }, { &P::fall, 0.7f }, { &P::reverse, 0.2f } }, 0, 1),
          20000, 100 },
        { with ({ { &P::size, 30.0f }, { &P::density, 200.0f }, { &P::reverse, 0.5f } }, 1, 0), 20000, 128 },
    };

    for (const auto channels : { 2, 1 })
    {
        const auto difference = renderBoth (4000.0, channels, segments);
        EXPECT_LE (difference.worst, tolerance) << channels << " channels, at sample " << difference.at;
    }
}
