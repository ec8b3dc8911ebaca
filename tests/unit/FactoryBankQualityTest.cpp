// The factory bank's quality gate: every preset, on four reference inputs that sox synthesises here, renders
// clean, audible and bounded output, and no two presets sound alike by a handful of descriptors.
// Renders run in-process through the processor, as a host's offline bounce would, with the engine's random
// generator seeded so that every run measures the same sound.

#include "presets/FactoryBank.h"
#include "processor/HostTempo.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/TemporaryPresetFolder.h"
#include "tools/vantaro-spectrogram/Fft.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double tailSeconds = 1.5;

    // What each reference input is, as sox makes it (mono, 48 kHz, normalised to -6 dBFS).
    struct Reference
    {
        const char* name;
        const char* soxEffects;
    };

    const Reference references[] = {
        { "phrase", "synth 0.25 pluck A3 : synth 0.25 pluck C4 : synth 0.25 pluck E4 : synth 0.25 pluck A4"
                    " : synth 0.25 pluck G4 : synth 0.25 pluck E4 : synth 0.5 pluck A3" },
        { "drums",  "synth 0.25 sine 150:45 fade q 0 0.25 0.2 : synth 0.25 pinknoise fade q 0 0.25 0.23"
                    " : synth 0.25 sine 150:45 fade q 0 0.25 0.2 : synth 0.25 whitenoise highpass 5000 fade q 0 0.25 0.2"
                    " : synth 0.25 sine 150:45 fade q 0 0.25 0.2 : synth 0.25 pinknoise fade q 0 0.25 0.23"
                    " : synth 0.25 sine 150:45 fade q 0 0.25 0.2 : synth 0.25 whitenoise highpass 5000 fade q 0 0.25 0.2" },
        // A root with a quieter third and fifth, mixed from three tones (below): the root, 220 Hz, is the dominant
        // partial the pitch descriptor follows.
        { "chord",  "" },
        { "speech", "synth 0.18 pinknoise band 900 400 fade q 0.03 0.18 0.06 : synth 0.12 sine 0"
                    " : synth 0.25 pinknoise band 1400 700 fade q 0.04 0.25 0.1 : synth 0.08 sine 0"
                    " : synth 0.3 pinknoise band 700 300 fade q 0.05 0.3 0.1 : synth 0.15 sine 0"
                    " : synth 0.2 pinknoise band 2000 900 fade q 0.03 0.2 0.08 : synth 0.3 sine 0"
                    " : synth 0.3 pinknoise band 1100 500 fade q 0.05 0.3 0.12 : synth 0.12 sine 0" },
    };

    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        return buffer;
    }

    juce::AudioBuffer<float> synthesise (const juce::File& folder, const Reference& reference)
    {
        const auto file = folder.getChildFile (juce::String (reference.name) + ".wav");
        juce::StringArray command { "sox", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point",
                                    file.getFullPathName() };
        command.addTokens (reference.soxEffects, " ", "");
        command.removeEmptyStrings();

        // The chord's third and fifth are mixed in with sox's own mixer.
        if (juce::String (reference.name) == "chord")
        {
            const auto part = [&] (const juce::String& name, const juce::String& freq)
            {
                const auto f = folder.getChildFile (name + ".wav");
                juce::ChildProcess p;
                p.start (juce::StringArray { "sox", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point",
                                             f.getFullPathName(), "synth", "2", "sine", freq, "fade", "q", "0.05", "2", "0.3" });
                p.waitForProcessToFinish (20000);
                return f.getFullPathName();
            };
            const auto root = part ("root", "220");
            const auto third = part ("third", "277.18");
            const auto fifth = part ("fifth", "329.63");
            command = juce::StringArray { "sox", "-m", "-v", "1", root, "-v", "0.35", third, "-v", "0.35", fifth,
                                          file.getFullPathName() };
        }

        command.addArray ({ "gain", "-n", "-6" });

        juce::ChildProcess sox;
        if (! sox.start (command) || ! sox.waitForProcessToFinish (30000) || sox.getExitCode() != 0)
            return {};

        return readWav (file);
    }

    struct Render
    {
        juce::AudioBuffer<float> output;   // stereo
        int inputLength = 0;
    };

    Render render (const FactoryBank::Preset& preset, const juce::AudioBuffer<float>& input, double tail = tailSeconds)
    {
        VantaroAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        auto& library = processor.presetManager;
        library.loadPreset (library.indexOf (preset.name));
        processor.getEngine().setRandomSeed (1234);

        const auto total = input.getNumSamples() + (int) (tail * sampleRate);
        Render result { juce::AudioBuffer<float> (2, total), input.getNumSamples() };
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            block.setSize (2, n, false, false, true);
            block.clear();

            for (int i = 0; i < n; ++i)
                if (start + i < input.getNumSamples())
                    block.setSample (0, i, input.getSample (0, start + i)), block.setSample (1, i, input.getSample (0, start + i));

            processor.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                result.output.copyFrom (c, start, block, c, 0, n);
        }

        return result;
    }

    std::vector<float> monoOf (const juce::AudioBuffer<float>& stereo)
    {
        std::vector<float> mono ((size_t) stereo.getNumSamples());
        for (int i = 0; i < stereo.getNumSamples(); ++i)
            mono[(size_t) i] = 0.5f * (stereo.getSample (0, i) + stereo.getSample (1, i));
        return mono;
    }

    double rms (const float* x, int n)
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += (double) x[i] * x[i];
        return n > 0 ? std::sqrt (sum / n) : 0.0;
    }

    double db (double value) { return 20.0 * std::log10 (juce::jmax (value, 1.0e-6)); }

    // Power spectrum averaged over Hann-windowed frames of 4096 samples.
    std::vector<double> powerSpectrum (const float* x, int n)
    {
        constexpr int size = 4096;
        std::vector<double> power (size / 2, 0.0);
        std::vector<std::complex<double>> frame (size);

        for (int start = 0; start + size <= n; start += size / 2)
        {
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] = x[start + i] * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size));

            fftInPlace (frame);

            for (int k = 0; k < size / 2; ++k)
                power[(size_t) k] += std::norm (frame[(size_t) k]);
        }

        return power;
    }

    double binHz (int k) { return k * sampleRate / 4096.0; }

    struct Descriptors
    {
        double gainDb = 0;        // output level while the input plays, against the input's
        double decayDb = 0;       // the second after the input stops, against the output while it played
        double centroidOct = 0;   // spectral centroid, octaves above 20 Hz
        double spreadOct = 0;     // spectral spread around it, in octaves
        double onsetsPerSec = 0;  // rises of the level envelope
        double pitchSt = 0;       // the dominant partial against the input's, in semitones (the chord only)
    };

    Descriptors describe (const Render& r, const juce::AudioBuffer<float>& input, bool measurePitch)
    {
        const auto out = monoOf (r.output);
        const auto n = r.inputLength;
        Descriptors d;

        const auto inRms = rms (input.getReadPointer (0), n);
        const auto duringRms = rms (out.data(), n);
        d.gainDb = db (duringRms / inRms);
        d.decayDb = juce::jmax (-60.0, db (rms (out.data() + n, (int) sampleRate) / juce::jmax (duringRms, 1.0e-9)));

        // Colour is measured on the tail, the preset's own sound: while the input plays, the dry signal rules
        // every render's spectrum alike. A tail too quiet to measure leaves the whole render.
        const auto tailStart = n + (int) (0.05 * sampleRate);
        const auto tailLength = (int) out.size() - tailStart;
        const auto tailAudible = rms (out.data() + tailStart, tailLength) > 0.001;
        const auto power = tailAudible ? powerSpectrum (out.data() + tailStart, tailLength)
                                       : powerSpectrum (out.data(), (int) out.size());
        double total = 0, weighted = 0;
        for (int k = 1; k < (int) power.size(); ++k)
        {
            const auto oct = std::log2 (binHz (k) / 20.0);
            total += power[(size_t) k];
            weighted += power[(size_t) k] * oct;
        }
        d.centroidOct = weighted / juce::jmax (total, 1.0e-30);
        double variance = 0;
        for (int k = 1; k < (int) power.size(); ++k)
            variance += power[(size_t) k] * std::pow (std::log2 (binHz (k) / 20.0) - d.centroidOct, 2.0);
        d.spreadOct = std::sqrt (variance / juce::jmax (total, 1.0e-30));

        // Onsets: 10 ms frames; a frame 6 dB above the one 30 ms before, and above -50 dBFS, starts an onset, then
        // 60 ms pass before the next may start.
        constexpr int frame = 480;
        std::vector<double> env;
        for (int s = 0; s + frame <= (int) out.size(); s += frame)
            env.push_back (db (rms (out.data() + s, frame)));
        int onsets = 0;
        for (size_t i = 3, holdUntil = 0; i < env.size(); ++i)
            if (i >= holdUntil && env[i] > -50.0 && env[i] - env[i - 3] > 6.0)
                ++onsets, holdUntil = i + 6;
        d.onsetsPerSec = onsets / (out.size() / sampleRate);

        if (measurePitch)
        {
            // The tail is the wet sound alone; when it is too quiet to carry a pitch, the whole render.
            const auto pitchStart = n + (int) (0.1 * sampleRate);
            const auto tailQuiet = rms (out.data() + pitchStart, (int) out.size() - pitchStart) < 0.003;
            const auto spectrum = tailQuiet ? powerSpectrum (out.data(), (int) out.size())
                                            : powerSpectrum (out.data() + pitchStart, (int) out.size() - pitchStart);
            int peak = 1;
            for (int k = 2; k < (int) spectrum.size(); ++k)
                if (binHz (k) > 30.0 && spectrum[(size_t) k] > spectrum[(size_t) peak])
                    peak = k;
            d.pitchSt = 12.0 * std::log2 (binHz (peak) / 220.0);
        }

        return d;
    }

    // How far apart two descriptor sets are, each descriptor in a unit that is about one clearly audible step:
    // 3 dB of level, 6 dB of decay, a third of an octave of centroid or spread, 2 onsets a second, 2 semitones.
    double distance (const std::vector<Descriptors>& a, const std::vector<Descriptors>& b)
    {
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            sum += std::pow ((a[i].gainDb - b[i].gainDb) / 3.0, 2.0);
            sum += std::pow ((a[i].decayDb - b[i].decayDb) / 6.0, 2.0);
            sum += std::pow ((a[i].centroidOct - b[i].centroidOct) / (1.0 / 3.0), 2.0);
            sum += std::pow ((a[i].spreadOct - b[i].spreadOct) / (1.0 / 3.0), 2.0);
            sum += std::pow ((a[i].onsetsPerSec - b[i].onsetsPerSec) / 2.0, 2.0);
            sum += std::pow ((a[i].pitchSt - b[i].pitchSt) / 2.0, 2.0);
        }
        return std::sqrt (sum / (double) a.size());
    }
}

namespace
{
    // What a line of the gallery promises about the sound, in terms a render can check.
    enum class Promise
    {
        darkTail,       // what the memory keeps is darker than what went in
        thinQuietTail,  // what the memory keeps is quieter and has less low end than what went in
        risingStairs,   // after the input, held pitches climb above its highest note, step by step
        steppedPitch,   // a pattern of held pitches that plays on after the input
    };

    struct PresetPromise
    {
        const char* preset;
        Promise promise;
    };

    const PresetPromise promises[] = {
        { "Under Ice", Promise::darkTail },
        { "Undertow", Promise::darkTail },
        { "Thin Air", Promise::thinQuietTail },
        { "Tin Stairs", Promise::risingStairs },
        { "Clockwork Moths", Promise::steppedPitch },
    };

    // The share of power above 2 kHz, and below 250 Hz, of a stretch of sound.
    struct Balance
    {
        double high = 0, low = 0, rmsDb = 0;
    };

    Balance balanceOf (const float* x, int n)
    {
        const auto power = powerSpectrum (x, n);
        double total = 0, high = 0, low = 0;
        for (int k = 1; k < (int) power.size(); ++k)
        {
            total += power[(size_t) k];
            high += binHz (k) > 2000.0 ? power[(size_t) k] : 0.0;
            low += binHz (k) < 250.0 ? power[(size_t) k] : 0.0;
        }
        return { high / juce::jmax (total, 1.0e-30), low / juce::jmax (total, 1.0e-30), db (rms (x, n)) };
    }

    // The strongest partial between 150 Hz and 4 kHz of each 4096-sample frame (hop 1024), in semitones above
    // 220 Hz, with the frame's level; frames too quiet to carry a pitch are NaN.
    std::vector<double> pitchTrack (const std::vector<float>& x, int from, int to)
    {
        std::vector<double> track;
        for (int start = from; start + 4096 <= to; start += 1024)
        {
            const auto spectrum = powerSpectrum (x.data() + start, 4096);
            int peak = 0;
            for (int k = 1; k < (int) spectrum.size(); ++k)
                if (binHz (k) > 150.0 && binHz (k) < 4000.0 && (peak == 0 || spectrum[(size_t) k] > spectrum[(size_t) peak]))
                    peak = k;
            track.push_back (rms (x.data() + start, 4096) > 0.002 ? 12.0 * std::log2 (binHz (peak) / 220.0)
                                                                  : std::numeric_limits<double>::quiet_NaN());
        }
        return track;
    }

    // Held pitches: runs of at least minFrames frames whose pitch stays within a semitone, each as the pitch of
    // its middle frame.
    std::vector<double> plateaus (const std::vector<double>& track, int minFrames)
    {
        std::vector<double> result;
        size_t i = 0;
        while (i < track.size())
        {
            size_t j = i;
            while (j + 1 < track.size() && ! std::isnan (track[i]) && ! std::isnan (track[j + 1])
                   && std::abs (track[j + 1] - track[i]) < 1.0)
                ++j;
            if (! std::isnan (track[i]) && (int) (j - i + 1) >= minFrames)
                result.push_back (track[(i + j) / 2]);
            i = j + 1;
        }
        return result;
    }
}

TEST (FactoryBankQuality, EachPresetKeepsWhatItsLinePromises)
{
    lastKnownBpm = 120.0;
    const ScopedPresetFolder presetFolder;
    const auto scratch = createFreshTestFolder ("bank-promises-");
    const auto phrase = synthesise (scratch, references[0]);
    ASSERT_GT (phrase.getNumSamples(), (int) sampleRate) << "sox could not make the phrase";
    const auto n = phrase.getNumSamples();
    const auto in = balanceOf (phrase.getReadPointer (0), n);
    const auto inputTrack = pitchTrack (std::vector<float> (phrase.getReadPointer (0), phrase.getReadPointer (0) + n), 0, n);
    double highestInputNote = -100.0;
    for (auto st : inputTrack)
        if (! std::isnan (st))
            highestInputNote = juce::jmax (highestInputNote, st);

    for (const auto& p : promises)
    {
        SCOPED_TRACE (p.preset);
        const auto* preset = FactoryBank::findPreset (p.preset);
        ASSERT_NE (preset, nullptr) << "the promise names a preset the bank does not have";

        const auto result = render (*preset, phrase, 4.0);
        const auto out = monoOf (result.output);
        const auto tailStart = n + (int) (0.2 * sampleRate);
        const auto tail = balanceOf (out.data() + tailStart, (int) (2.0 * sampleRate));
        const auto afterInput = pitchTrack (out, n, (int) out.size());
        std::printf ("%-16s in: high %.4f low %.3f %.1f dB  tail: high %.4f low %.3f %.1f dB  held pitches after the input:",
                     p.preset, in.high, in.low, in.rmsDb, tail.high, tail.low, tail.rmsDb);
        for (auto st : plateaus (afterInput, 3))
            std::printf (" %.1f", st);
        std::printf ("\n");

        switch (p.promise)
        {
            case Promise::darkTail:
                EXPECT_GT (tail.rmsDb, in.rmsDb - 30.0) << "a tail to hear";
                EXPECT_LT (tail.high, in.high / 3.0) << "not darker than the input above 2 kHz";
                break;

            case Promise::thinQuietTail:
                EXPECT_LT (tail.rmsDb, in.rmsDb - 20.0) << "not quiet";
                EXPECT_LT (tail.low, in.low * 0.5) << "not thin";
                break;

            case Promise::risingStairs:
            {
                // Held pitches above the phrase's highest note, at three or more different heights, and the later
                // ones higher than the earlier ones (the strongest partial may fall back one stair now and then).
                std::vector<double> above;
                for (auto st : plateaus (afterInput, 3))
                    if (st > highestInputNote + 1.5)
                        above.push_back (st);

                if (above.size() < 4)
                {
                    ADD_FAILURE() << "no held pitches above the phrase after it ends";
                    break;
                }

                const auto half = above.size() / 2;
                const auto mean = [] (auto from, auto to) { return std::accumulate (from, to, 0.0) / (double) std::distance (from, to); };
                EXPECT_GT (mean (above.begin() + (long) half, above.end()), mean (above.begin(), above.begin() + (long) half) + 4.0)
                    << "the stairs do not climb";

                auto heights = above;
                for (auto& st : heights)
                    st = std::round (st / 2.0);
                std::sort (heights.begin(), heights.end());
                EXPECT_GE (std::unique (heights.begin(), heights.end()) - heights.begin(), 3) << "fewer than three stairs";
                break;
            }

            case Promise::steppedPitch:
            {
                // The pattern plays on over what the memory keeps: after the input, ten or more held notes (three
                // frames or more each) at four or more different pitches. The earlier design, gliding over a
                // tail that died within a second, held six.
                auto held = plateaus (afterInput, 3);
                EXPECT_GE (held.size(), 10u) << "fewer than ten held notes after the input";
                for (auto& st : held)
                    st = std::round (st);
                std::sort (held.begin(), held.end());
                held.erase (std::unique (held.begin(), held.end()), held.end());
                EXPECT_GE (held.size(), 4u) << "fewer than four different pitches";
                break;
            }
        }
    }

    scratch.deleteRecursively();
}

TEST (FactoryBankQuality, EveryPresetIsCleanAudibleBoundedAndUnlikeTheOthers)
{
    lastKnownBpm = 120.0; // the tempo the synced LFOs run at without a host
    const ScopedPresetFolder presetFolder;
    const auto scratch = createFreshTestFolder ("bank-inputs-");
    std::vector<juce::AudioBuffer<float>> inputs;

    for (const auto& reference : references)
    {
        inputs.push_back (synthesise (scratch, reference));
        ASSERT_GT (inputs.back().getNumSamples(), (int) sampleRate) << "sox could not make the " << reference.name
                                                                     << " input (scripts/setup.sh installs sox)";
    }

    const auto& bank = FactoryBank::getPresets();
    ASSERT_FALSE (bank.empty());
    std::map<juce::String, std::vector<Descriptors>> described;
    const auto started = std::chrono::steady_clock::now();

    for (const auto& preset : bank)
    {
        for (size_t r = 0; r < inputs.size(); ++r)
        {
            SCOPED_TRACE (preset.name + " on the " + references[r].name);
            const auto& input = inputs[r];
            const auto result = render (preset, input);
            const auto& out = result.output;

            // Finite and within the output clip.
            float peak = 0.0f;
            bool finite = true;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    finite = finite && std::isfinite (out.getSample (c, i)), peak = juce::jmax (peak, std::abs (out.getSample (c, i)));
            ASSERT_TRUE (finite);
            EXPECT_LE (peak, 0.99f);

            // Never silent where the input is not: in every 50 ms the input carries sound (above -60 dBFS), the
            // output is within 50 dB of it (the quietest corner of the bank, a gated level at -24 dB with the
            // dry signal at 15 %, sits about 40 dB under).
            const auto mono = monoOf (out);
            constexpr int window = 2400;
            for (int s = 0; s + window <= result.inputLength; s += window)
            {
                const auto in = rms (input.getReadPointer (0, s), window);
                if (in > 0.001)
                {
                    EXPECT_GT (db (rms (mono.data() + s, window)), db (in) - 50.0) << "silent at " << s / sampleRate << " s";
                }
            }

            // No runaway: the last second, long after the input stopped, stays within 6 dB of the input's level
            // while it played: a held memory may sustain, never grow.
            const auto lastSecond = rms (mono.data() + mono.size() - (size_t) sampleRate, (int) sampleRate);
            EXPECT_LT (db (lastSecond), db (rms (input.getReadPointer (0), result.inputLength)) + 6.0);

            described[preset.name].push_back (describe (result, input, juce::String (references[r].name) == "chord"));
        }
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    // The table: the phrase's descriptors, the chord's pitch, and each preset's nearest neighbour.
    // The distance is the root of the mean, over the four inputs, of the summed squared steps. A pair one audible
    // step apart in a single descriptor on a single input scores 0.5: anything closer is a near-copy by every
    // measure here, and fails. The bank's closest pair measures about 0.7; the descriptors average over time and
    // so miss most of what an LFO does, which is why a stricter bound would call distinct presets alike.
    constexpr double minimumDistance = 0.6;
    std::printf ("\n%-18s %7s %7s %6s %6s %6s %6s  %-18s %5s\n", "preset (phrase)", "gain dB", "decay", "cent", "spread",
                 "ons/s", "pitch", "nearest", "dist");
    double closest = 1.0e9;
    juce::String closestPair;

    for (const auto& [name, d] : described)
    {
        double nearest = 1.0e9;
        juce::String nearestName;
        for (const auto& [other, e] : described)
            if (other != name && distance (d, e) < nearest)
                nearest = distance (d, e), nearestName = other;

        std::printf ("%-18s %7.1f %7.1f %6.2f %6.2f %6.1f %6.1f  %-18s %5.2f\n", name.toRawUTF8(), d[0].gainDb, d[0].decayDb,
                     d[0].centroidOct, d[0].spreadOct, d[0].onsetsPerSec, d[2].pitchSt, nearestName.toRawUTF8(), nearest);

        if (nearest < closest)
            closest = nearest, closestPair = name + " / " + nearestName;
    }

    std::printf ("closest pair: %s at %.2f (threshold %.1f); %d renders in %.1f s\n\n", closestPair.toRawUTF8(), closest,
                 minimumDistance, (int) (bank.size() * inputs.size()), seconds);
    EXPECT_GE (closest, minimumDistance) << closestPair << " sound too much alike";
    scratch.deleteRecursively();
}
