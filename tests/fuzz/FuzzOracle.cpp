#include "tests/fuzz/FuzzOracle.h"

#include "engine/GrainEngine.h"
#include "tests/fuzz/FuzzHarness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzOracle
{
    namespace
    {
        // Enough 512-sample blocks at 48 kHz (43 ms) for every 20 ms control ramp to finish and hold.
        constexpr int numBlocks = 4;

        // The same music-like stereo block every time: two detuned partials per channel at -8 dBFS and a little
        // noise, so grains, feedback and the limiter all have something to work on.
        const juce::AudioBuffer<float>& inputBlock()
        {
            static const auto block = []
            {
                juce::AudioBuffer<float> b (2, FuzzHarness::blockSize);
                juce::Random random (42);

                for (int channel = 0; channel < b.getNumChannels(); ++channel)
                {
                    for (int i = 0; i < b.getNumSamples(); ++i)
                    {
                        const auto t = (double) i / FuzzHarness::sampleRate;
                        const auto partials = 0.25 * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 3.0 * channel) * t)
                                            + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 331.0 * t);
                        b.setSample (channel, i, (float) partials + 0.02f * (random.nextFloat() - 0.5f));
                    }
                }

                return b;
            }();

            return block;
        }
    }

    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        // Not the framework's operator==, which hands memcmp a null pointer for two empty blocks.
        return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    void expect (bool holds, const char* what)
    {
        if (holds)
            return;

        std::fprintf (stderr, "\n==fuzz oracle== %s\n", what);
        std::fflush (stderr);
        std::abort();
    }

    void expectSameState (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected, const char* what)
    {
        if (sameBytes (actual, expected))
            return;

        // Where the two chunks part, to tell which value did not survive.
        const auto a = actual.toString(), e = expected.toString();
        int at = 0;

        while (at < a.length() && at < e.length() && a[at] == e[at])
            ++at;

        std::fprintf (stderr, "\nexpected ...%s...\nactual   ...%s...\n", e.substring (at - 80, at + 80).toRawUTF8(),
                      a.substring (at - 80, at + 80).toRawUTF8());
        expect (false, what);
    }

    juce::MemoryBlock saveState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    void expectEveryParameterFinite (VantaroAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto normalised = parameter->getValue();
            expect (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                    "a parameter reads as non-finite or outside 0..1");

            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                const auto raw = processor.apvts.getRawParameterValue (ranged->getParameterID())->load();
                const auto& range = ranged->getNormalisableRange();
                expect (std::isfinite (raw) && raw >= range.start && raw <= range.end,
                        "a parameter stores a non-finite value or one outside its range");
            }
        }
    }

    void expectAudioFiniteAndBounded (VantaroAudioProcessor& processor)
    {
        const FuzzHarness::PhaseTimer timer (FuzzHarness::Phase::audio);
        juce::AudioBuffer<float> buffer (2, FuzzHarness::blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.makeCopyOf (inputBlock(), true);
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    expect (std::isfinite (sample), "the processed audio holds a non-finite sample");
                    expect (std::abs (sample) <= GrainEngine::outputCeiling, "the processed audio exceeds the output ceiling");
                }
            }
        }
    }

    void expectStateRestoresAsItself (VantaroAudioProcessor& processor)
    {
        const FuzzHarness::PhaseTimer timer (FuzzHarness::Phase::roundTrip);
        const auto saved = saveState (processor);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        expectSameState (saveState (processor), saved, "a saved state, restored, saves differently");

        // Over the baseline, as a fresh processor holds it. The same processor serves: a restore replaces the
        // whole tree and every parameter (the baseline has an entry for each), the rest of a processor (the
        // library's selection, the undo history, the audio-thread state) never reaches a saved chunk, and the
        // baseline is seen to be back byte for byte before the state goes over it.
        const auto& harness = FuzzHarness::get();
        harness.restoreBaseline (processor);
        expectSameState (saveState (processor), harness.getBaselineState(), "the baseline, restored after another state, saves differently");

        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        expectSameState (saveState (processor), saved, "a saved state restored over a different one saves differently");
    }

    FolderContent readFolder (const juce::File& folder)
    {
        const FuzzHarness::PhaseTimer timer (FuzzHarness::Phase::folder);
        FolderContent content;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock data;

            if (file.existsAsFile())
                file.loadFileAsData (data);

            content.emplace (file.getFileName(), std::move (data));
        }

        return content;
    }

    void expectFolderUnchanged (const FolderContent& before, const juce::File& folder)
    {
        const auto after = readFolder (folder);

        for (const auto& [name, data] : before)
        {
            const auto found = after.find (name);
            expect (found != after.end(), "reading removed a file from the preset folder");
            expect (sameBytes (found->second, data), "reading altered a file in the preset folder");
        }

        expect (after.size() == before.size(), "reading left a new file in the preset folder");
    }
}
