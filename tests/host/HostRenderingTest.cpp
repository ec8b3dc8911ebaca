// Sound through the built Vantaro.vst3, loaded as a DAW loads it, and the render tool that does the same for
// users' files.

#include "presets/PresetFileFormat.h"
#include "params/StateIds.h"
#include "tests/support/TemporaryPresetFolder.h"
#include "tests/support/TestSignals.h"
#include "tools/hostkit/HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    class HostedRendering : public ::testing::Test
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> plugin;

        void SetUp() override
        {
            juce::String error;
            plugin = loadHostedPlugin (bundle, sampleRate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        void TearDown() override
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        // Processes the whole signal in place, block by block, as a host would.
        void render (juce::AudioBuffer<float>& signal)
        {
            plugin->prepareToPlay (sampleRate, blockSize);
            juce::MidiBuffer midi;

            for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            {
                const int n = std::min (blockSize, signal.getNumSamples() - start);
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
                plugin->processBlock (block, midi);
            }
        }
    };
}

TEST_F (HostedRendering, NoiseWithTheDefaultsComesBackFiniteBoundedAndChanged)
{
    const auto input = noise (2, (int) sampleRate * 2, 0.8f, 1);
    auto output = input;
    render (output);

    double difference = 0.0;

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const float y = output.getSample (c, i);
            ASSERT_TRUE (std::isfinite (y)) << "channel " << c << " sample " << i;
            ASSERT_LE (std::abs (y), 0.99f) << "channel " << c << " sample " << i;
            difference += std::abs (y - input.getSample (c, i));
        }
    }

    EXPECT_GT (difference / (2.0 * output.getNumSamples()), 0.01) << "the effect is heard";
}

TEST_F (HostedRendering, BlendZeroAtZeroDecibelsPassesQuietInputExactly)
{
    auto* blend = parameterNamed (*plugin, "blend");
    ASSERT_NE (blend, nullptr);
    blend->setValueNotifyingHost (0.0f);

    const auto input = noise (2, (int) sampleRate, 0.1f, 2);
    auto output = input;
    render (output);

    const int settled = 2 * blockSize; // the engine ramps from its start values over the first 20 ms
    for (int c = 0; c < 2; ++c)
        for (int i = settled; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (HostedRendering, ABlockLargerThanThePreparedMaximumIsProcessedWhole)
{
    // A host that promised blocks of at most 64 samples and then sends 16384: the framework's wrapper sized its
    // scratch buffers for 64 and would write far past them.
    auto* blend = parameterNamed (*plugin, "blend");
    ASSERT_NE (blend, nullptr);
    blend->setValueNotifyingHost (0.0f);

    constexpr int promised = 64;
    plugin->prepareToPlay (sampleRate, promised);

    const auto input = noise (2, 16384, 0.1f, 3);
    auto output = input;
    juce::MidiBuffer midi;
    plugin->processBlock (output, midi);

    const int settled = 2 * blockSize; // the engine ramps from its start values over the first 20 ms
    for (int c = 0; c < 2; ++c)
        for (int i = settled; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
}

//==============================================================================
namespace
{
    // Steady noise through the plug-in on one bus layout, with a quarter-second burst of hostile samples on every
    // input channel one second in: how long after the burst the output still strays more than 6 dB from a clean
    // run, in 50 ms windows. Noise, not a tone: a tone and its randomly delayed grains interfere differently in
    // every instance, so two clean runs of a sine differ by more than 6 dB for seconds.
    struct HostileBurst
    {
        const char* what;
        float value;
    };

    class HostileAudioRecovery : public HostedRendering
    {
    protected:
        static constexpr double seconds = 12.0, burstStart = 1.0, burstLength = 0.25, window = 0.05;

        juce::AudioBuffer<float> renderSignal (int channels, const HostileBurst* burst)
        {
            // One or two channels: saying so keeps the compiler from warning of an allocation it cannot bound.
            auto signal = noise (juce::jlimit (1, 2, channels), (int) (seconds * sampleRate), 0.5f, 11);

            if (burst != nullptr)
                for (int c = 0; c < channels; ++c)
                    juce::FloatVectorOperations::fill (signal.getWritePointer (c, (int) (burstStart * sampleRate)),
                                                       burst->value, (int) (burstLength * sampleRate));

            render (signal);
            plugin->releaseResources();
            return signal;
        }

        // Seconds from the end of the burst to the end of the last window that strays, 0 when none does.
        static double recoverySeconds (const juce::AudioBuffer<float>& clean, const juce::AudioBuffer<float>& hit)
        {
            const auto burstEnd = burstStart + burstLength;
            const auto windowSamples = (int) (window * sampleRate);
            double last = burstEnd;

            for (int c = 0; c < clean.getNumChannels(); ++c)
            {
                for (auto start = (int) (burstEnd * sampleRate); start + windowSamples <= clean.getNumSamples(); start += windowSamples)
                {
                    const auto a = clean.getRMSLevel (c, start, windowSamples);
                    const auto b = hit.getRMSLevel (c, start, windowSamples);
                    const auto strays = ! std::isfinite (b) || b > 2.0f * a || 2.0f * b < a;

                    if (strays)
                        last = juce::jmax (last, (start + windowSamples) / sampleRate);
                }
            }

            return last - burstEnd;
        }
    };
}

TEST_F (HostileAudioRecovery, AMonoBusRecoversFromHostileBurstsAsFastAsAStereoBus)
{
    const HostileBurst bursts[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "infinity", std::numeric_limits<float>::infinity() },
        { "1e30", 1.0e30f },
        { "FLT_MAX", std::numeric_limits<float>::max() },
    };

    // Stereo first: the others are held to it. A DAW's mono track gives a mono input and, often, a stereo output.
    using Set = juce::AudioChannelSet;
    const struct { const char* what; Set in, out; } layouts[] {
        { "stereo", Set::stereo(), Set::stereo() },
        { "mono", Set::mono(), Set::mono() },
        { "mono to stereo", Set::mono(), Set::stereo() },
    };

    double stereoRecovery[std::size (bursts)] {};

    for (const auto& layout : layouts)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.in);
        buses.outputBuses.add (layout.out);
        ASSERT_TRUE (plugin->setBusesLayout (buses)) << layout.what;
        const auto channels = layout.out.size();

        // The grains are placed at random, differently in every instance: two clean runs must agree for the
        // comparison to mean anything.
        const auto clean = renderSignal (channels, nullptr);
        ASSERT_EQ (recoverySeconds (clean, renderSignal (channels, nullptr)), 0.0) << layout.what;

        for (size_t b = 0; b < std::size (bursts); ++b)
        {
            const auto hit = renderSignal (channels, &bursts[b]);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < hit.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (hit.getSample (c, i))) << bursts[b].what << ", " << layout.what
                                                                       << ", channel " << c << " sample " << i;

            const auto recovery = recoverySeconds (clean, hit);
            std::cout << layout.what << ": back within 6 dB " << recovery << " s after a " << bursts[b].what
                      << " burst" << std::endl;

            // Each run places its grains anew, so the same burst recovers within a few tenths of a second either
            // way from run to run (2.15 to 2.55 s seen for the same case); the fault this guards against took
            // mono several seconds longer than stereo.
            if (layout.in == Set::stereo())
                stereoRecovery[b] = recovery;
            else
                EXPECT_LE (recovery, stereoRecovery[b] + 1.0) << bursts[b].what << ", " << layout.what << ": "
                                                               << recovery << " s against stereo " << stereoRecovery[b] << " s";
        }
    }
}

//==============================================================================
namespace
{
    const juce::File renderTool = juce::File (VANTARO_TOOLS_DIR).getChildFile ("vantaro-render")
                                      .withFileExtension (juce::File::getSeparatorChar() == '\\' ? "exe" : "");

    struct ToolRun
    {
        int exitCode;
        juce::String output;
    };

    ToolRun runTool (const juce::StringArray& arguments)
    {
        juce::StringArray command { renderTool.getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command))
            return { -1, "could not start " + renderTool.getFullPathName() };

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { (int) process.getExitCode(), output };
    }

    void writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), sampleRate, (unsigned int) signal.getNumChannels(), 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }

    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> signal ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&signal, 0, signal.getNumSamples(), 0, true, true);
        return signal;
    }

    juce::String presetWith (const juce::String& rootTag, const juce::String& paramId, const juce::String& value,
                             const juce::StringPairArray& modMatrix = {})
    {
        juce::XmlElement root (rootTag);
        auto* state = root.createNewChildElement (StateIds::parameters.toString());
        auto* entry = state->createNewChildElement ("PARAM");
        entry->setAttribute ("id", paramId);
        entry->setAttribute ("value", value);

        if (modMatrix.size() > 0)
        {
            auto* matrix = state->createNewChildElement (StateIds::modMatrix.toString());
            for (const auto& key : modMatrix.getAllKeys())
                matrix->setAttribute (key, modMatrix[key]);
        }

        return root.toString();
    }

    class RenderTool : public ::testing::Test
    {
    protected:
        juce::File folder = createFreshTestFolder ("render");
        juce::File input = folder.getChildFile ("in.wav");
        juce::File output = folder.getChildFile ("out.wav");

        void SetUp() override
        {
            ASSERT_TRUE (renderTool.existsAsFile()) << renderTool.getFullPathName();
            writeWav (input, noise (1, (int) sampleRate / 2, 0.1f, 3));
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::String preset (const juce::String& name, const juce::String& content)
        {
            const auto file = folder.getChildFile (name);
            file.replaceWithText (content);
            return file.getFullPathName();
        }
    };
}

TEST_F (RenderTool, RefusesBadInputWithAClearMessage)
{
    const auto in = input.getFullPathName(), out = output.getFullPathName();
    const auto notAudio = preset ("notaudio.wav", "this is text");

    struct Case { const char* what; juce::StringArray arguments; int exitCode; const char* message; };
    const Case cases[] = {
        { "missing input",       { folder.getChildFile ("none.wav").getFullPathName(), out }, 1, "input not found" },
        { "input not audio",     { notAudio, out },                                             1, "cannot read" },
        { "unknown parameter",   { in, out, "--set", "grainz=3" },                              1, "unknown parameter \"grainz\"" },
        { "out of range",        { in, out, "--set", "size=5000" },                             1, "out of range (25 .. 1000)" },
        { "not a number",        { in, out, "--set", "density=fast" },                          1, "not a number" },
        { "no such choice",      { in, out, "--set", "contentionMode=crush" },                  1, "not one of limit, saturate, fold" },
        { "set without value",   { in, out, "--set", "size" },                                  2, "<id>=<value>" },
        { "tempo of 0",          { in, out, "--bpm", "0" },                                     2, "--bpm wants a number" },
        { "block of 0",          { in, out, "--block", "0" },                                   2, "--block wants a number" },
        { "missing preset",      { in, out, "--preset", folder.getChildFile ("none.vantaro").getFullPathName() }, 1, "preset not found" },
        { "preset not XML",      { in, out, "--preset", preset ("a.vantaro", "{}") },           1, "is not a Vantaro preset" },
        { "preset wrong root",   { in, out, "--preset", preset ("b.vantaro", presetWith ("OTHER", "size", "300")) }, 1, "is not a Vantaro preset" },
        { "preset unknown id",   { in, out, "--preset", preset ("c.vantaro", presetWith (PresetFileFormat::rootTag, "grainz", "3")) }, 1, "c.vantaro: unknown parameter" },
        { "preset out of range", { in, out, "--preset", preset ("d.vantaro", presetWith (PresetFileFormat::rootTag, "level", "40")) }, 1, "level: 40 is out of range" },
        { "output over input",   { in, in },                                                    2, "overwrite the input" },
        { "no output",           { in },                                                        2, "expected an input and an output" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        EXPECT_FALSE (output.exists()) << c.what << ": nothing is written on failure";
    }
}

TEST_F (RenderTool, RendersInputAndTailWithThePresetAndOverridesApplied)
{
    // blend 0 from the preset makes the output the (quiet) input itself once the first 20 ms have passed,
    // which shows the preset reached the plug-in; --set level=0 is the default and shows overrides parse.
    const auto presetFile = preset ("dry.vantaro", presetWith (PresetFileFormat::rootTag, "blend", "0.0"));
    const auto run = runTool ({ input.getFullPathName(), output.getFullPathName(), "--preset", presetFile,
                                "--set", "level=0", "--bpm", "97", "--block", "300", "--tail", "0.25" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.contains ("[")) << "no progress bar when the output is not a terminal";

    const auto in = readWav (input);
    const auto out = readWav (output);
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples() + (int) (0.25 * sampleRate));

    for (int c = 0; c < 2; ++c)
        for (int i = 1200; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (c, i), in.getSample (0, i)) << "channel " << c << " sample " << i;
}

TEST_F (RenderTool, APresetsModulationAssignmentsAreHeard)
{
    // The same dry preset, but with LFO 1 pushing blend up: the output must leave the input.
    juce::StringPairArray modulation;
    modulation.set ("blend_lfo1_enabled", "1");
    modulation.set ("blend_lfo1_depth", "1.0");
    modulation.set ("blend_lfo1_dir", "0");

    const auto presetFile = preset ("moving.vantaro",
                                    presetWith (PresetFileFormat::rootTag, "blend", "0.0", modulation));
    const auto run = runTool ({ input.getFullPathName(), output.getFullPathName(), "--preset", presetFile,
                                "--tail", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto in = readWav (input);
    const auto out = readWav (output);
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples());

    double difference = 0.0;
    for (int i = 1200; i < in.getNumSamples(); ++i)
        difference += std::abs (out.getSample (0, i) - in.getSample (0, i));

    EXPECT_GT (difference / in.getNumSamples(), 0.005);
}
