// Renders an audio file through the built Vantaro.vst3, loaded through the framework's VST3 hosting exactly
// as a DAW loads it.
//
//   vantaro-render <input.wav> <output.wav> [--preset file.vantaro] [--set id=value ...] [--bpm 120]
//                  [--block 512] [--tail 5] [--plugin path/to/Vantaro.vst3]

#include "presets/FactoryBank.h"
#include "presets/PresetFileFormat.h"
#include "presets/XmlInputLimits.h"
#include "params/StateIds.h"
#include "tools/hostkit/HostedPlugin.h"
#include "tools/vantaro-render/ParameterCatalogue.h"
#include "tools/vantaro-render/ProgressBar.h"
#include "tools/vantaro-render/TransportPlayHead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
    constexpr int exitFailure = 1;
    constexpr int exitUsage = 2;

    // The framework's names for a parameter entry of the state tree.
    const auto& paramEntryType = StateIds::parameterEntry;
    const auto& paramEntryId = StateIds::parameterEntryId;
    const auto& paramEntryValue = StateIds::parameterEntryValue;

    // Where the framework's VST3 hosting keeps the plug-in's own state chunk inside the host-side state.
    const char* hostedComponentState = "IComponent";

    const char* usage =
        "usage: vantaro-render <input.wav> <output.wav> [options]\n"
        "  --preset <file.vantaro>  start from the preset: parameters, modulation assignments, random steps\n"
        "                           (or a factory preset's name, e.g. --preset \"Glass Rain\")\n"
        "  --set <id>=<value>       set one parameter by ID, in its own units (repeatable; after the preset)\n"
        "                           e.g. --set size=500 --set contentionMode=fold --set lfo1Sync=on\n"
        "  --bpm <tempo>            host tempo for synced LFOs (default 120)\n"
        "  --block <samples>        block size (default 512)\n"
        "  --tail <seconds>         audio rendered after the input ends (default 5)\n"
        "  --plugin <Vantaro.vst3>  the module to load (default: the one this build made)\n";

    struct Failure
    {
        juce::String message;
        int exitCode = exitFailure;
    };

    struct Setting
    {
        int index;          // host order
        float normalised;
        juce::String origin; // for messages
    };

    struct Settings
    {
        std::unique_ptr<juce::XmlElement> presetState; // the preset's whole state tree, when one was given
        juce::Array<Setting> values;                   // the preset's parameter values, then the overrides
    };

    struct Options
    {
        juce::File input, output, preset, plugin { VANTARO_VST3_BUNDLE };
        juce::String presetArgument; // as typed: a file, or a factory preset's name
        juce::StringArray sets;
        double bpm = 120.0;
        int blockSize = 512;
        double tailSeconds = 5.0;
    };

    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    double numberArgument (const juce::String& option, const juce::String& text, double lowest, double highest)
    {
        const auto trimmed = text.trim();
        const auto value = trimmed.getDoubleValue();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE") || ! (value >= lowest && value <= highest))
            throw Failure { option + " wants a number from " + juce::String (lowest) + " to " + juce::String (highest)
                                + ", not \"" + text + "\"", exitUsage };

        return value;
    }

    Options parseArguments (const juce::StringArray& args)
    {
        Options options;
        juce::StringArray positional;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--help" || arg == "-h")
                throw Failure { usage, 0 };

            if (! arg.startsWith ("--"))
            {
                positional.add (arg);
                continue;
            }

            if (i + 1 >= args.size())
                throw Failure { arg + " needs a value", exitUsage };

            const auto value = args[++i];

            if (arg == "--preset")      options.preset = fileArgument (value), options.presetArgument = value;
            else if (arg == "--set")    options.sets.add (value);
            else if (arg == "--bpm")    options.bpm = numberArgument (arg, value, 1.0, 999.0);
            else if (arg == "--block")  options.blockSize = (int) numberArgument (arg, value, 1.0, 16384.0);
            else if (arg == "--tail")   options.tailSeconds = numberArgument (arg, value, 0.0, 600.0);
            else if (arg == "--plugin") options.plugin = fileArgument (value);
            else throw Failure { "unknown option " + arg, exitUsage };
        }

        if (positional.size() != 2)
            throw Failure { juce::String ("expected an input and an output file\n") + usage, exitUsage };

        options.input = fileArgument (positional[0]);
        options.output = fileArgument (positional[1]);

        if (options.input == options.output)
            throw Failure { "the output would overwrite the input", exitUsage };

        return options;
    }

    Setting settingFor (const ParameterCatalogue& catalogue, const juce::String& id, const juce::String& value,
                        const juce::String& origin)
    {
        const auto* parameter = catalogue.find (id);

        if (parameter == nullptr)
            throw Failure { origin + ": unknown parameter \"" + id + "\"" };

        juce::String error;
        const auto normalised = catalogue.normalisedValueFor (*parameter, value, error);

        if (! normalised.has_value())
            throw Failure { origin + ": " + id + ": " + error };

        return { parameter->getParameterIndex(), *normalised, origin };
    }

    void readPresetDocument (const ParameterCatalogue& catalogue, const juce::XmlElement* xml, const juce::String& name,
                             Settings& settings)
    {
        if (xml == nullptr || ! xml->hasTagName (PresetFileFormat::rootTag))
            throw Failure { name + " is not a Vantaro preset (no " + PresetFileFormat::rootTag + " document)" };

        const auto* state = xml->getChildByName (StateIds::parameters);

        if (state == nullptr)
            throw Failure { name + " holds no " + StateIds::parameters.toString() + " state" };

        // The plug-in would quietly clamp or skip a bad value: say so instead.
        for (const auto* entry : state->getChildWithTagNameIterator (paramEntryType.toString()))
            settings.values.add (settingFor (catalogue, entry->getStringAttribute (paramEntryId),
                                             entry->getStringAttribute (paramEntryValue), name));

        settings.presetState = std::make_unique<juce::XmlElement> (*state);
    }

    void readPreset (const ParameterCatalogue& catalogue, const juce::File& file, const juce::String& argument,
                     Settings& settings)
    {
        const auto name = file.getFileName();

        // A factory preset's name does as well as a file; a file of that name, where there is one, comes first.
        if (! file.exists())
        {
            if (const auto* factory = FactoryBank::findPreset (argument))
            {
                const auto document = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (factory->data),
                                                                              (int) factory->size));
                return readPresetDocument (catalogue, document.get(), factory->name, settings);
            }

            throw Failure { "preset not found: " + file.getFullPathName() + " (neither a file nor a factory preset)" };
        }

        auto read = juce::Result::ok();
        const auto xml = XmlInputLimits::parseFile (file, &read);

        if (xml == nullptr)
            throw Failure { name + " is not a Vantaro preset: " + read.getErrorMessage() };

        readPresetDocument (catalogue, xml.get(), name, settings);
    }

    Settings collectSettings (const ParameterCatalogue& catalogue, const Options& options)
    {
        Settings settings;

        if (options.preset != juce::File())
            readPreset (catalogue, options.preset, options.presetArgument, settings);

        for (const auto& set : options.sets)
        {
            if (! set.contains ("="))
                throw Failure { "--set wants <id>=<value>, not \"" + set + "\"", exitUsage };

            settings.values.add (settingFor (catalogue, set.upToFirstOccurrenceOf ("=", false, false).trim(),
                                             set.fromFirstOccurrenceOf ("=", false, false), "--set"));
        }

        return settings;
    }

    std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file)
    {
        if (! file.existsAsFile())
            throw Failure { "input not found: " + file.getFullPathName() };

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            throw Failure { "cannot read " + file.getFullPathName() + " as audio (WAV or AIFF)" };

        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw Failure { file.getFileName() + " has " + juce::String (reader->numChannels)
                            + " channels; Vantaro takes mono or stereo" };

        if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 384000.0))
            throw Failure { file.getFileName() + " has an unusable sample rate" };

        return reader;
    }

    std::unique_ptr<juce::AudioFormatWriter> openOutput (const juce::File& file, double sampleRate, int channels)
    {
        if (! file.getParentDirectory().createDirectory() || (file.exists() && ! file.deleteFile()))
            throw Failure { "cannot write " + file.getFullPathName() };

        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (stream->failedToOpen())
            throw Failure { "cannot write " + file.getFullPathName() };

        // 32-bit float keeps the plug-in's output exactly as it was rendered.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));

        if (writer == nullptr)
            throw Failure { "cannot write a WAV file at " + file.getFullPathName() };

        stream.release(); // the writer owns it now
        return writer;
    }

    // A preset's modulation assignments and random steps are not parameters: they reach the plug-in the way a
    // DAW restores a project, as the plug-in's state chunk (the binary XML of the preset's state tree) inside
    // the host-side state.
    void restorePresetState (juce::AudioPluginInstance& plugin, const juce::XmlElement& presetState)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = wrapper != nullptr ? wrapper->getChildByName (hostedComponentState) : nullptr;

        if (component == nullptr)
            throw Failure { "the plug-in's state cannot take the preset" };

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (presetState, chunk);
        component->deleteAllTextElements();
        component->addTextElement (chunk.toBase64Encoding());

        juce::MemoryBlock newState;
        juce::AudioProcessor::copyXmlToBinary (*wrapper, newState);
        plugin.setStateInformation (newState.getData(), (int) newState.getSize());
    }

    void applySettings (juce::AudioPluginInstance& plugin, const ParameterCatalogue& catalogue,
                        const juce::Array<Setting>& settings)
    {
        const auto& hosted = plugin.getParameters();

        for (const auto& setting : settings)
        {
            auto* definition = catalogue.all()[setting.index];
            auto* parameter = hosted[setting.index];

            // The tool and the module must come from the same build, or indices would set the wrong parameter.
            if (parameter == nullptr || parameter->getName (64) != definition->getName (64))
                throw Failure { "the loaded module's parameters do not match this tool's; rebuild both" };

            parameter->setValueNotifyingHost (setting.normalised);
        }
    }

    int render (const Options& options)
    {
        ParameterCatalogue catalogue;
        const auto settings = collectSettings (catalogue, options);
        const auto reader = openInput (options.input);
        const double sampleRate = reader->sampleRate;
        const auto inputLength = reader->lengthInSamples;
        const auto totalLength = inputLength + (juce::int64) std::llround (options.tailSeconds * sampleRate);

        juce::String error;
        auto plugin = loadHostedPlugin (options.plugin, sampleRate, options.blockSize, error);

        if (plugin == nullptr)
            throw Failure { "cannot load the plug-in: " + error };

        // A mono file plays into a mono-in, stereo-out instance: the grains still spread across both sides.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (reader->numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());

        if (! plugin->setBusesLayout (layout))
            throw Failure { "the plug-in refused a " + juce::String (reader->numChannels) + "-channel input" };

        // The values go through the parameters as well: that is also how the overrides arrive, and the preset's
        // values hold even if the plug-in turned the chunk down.
        if (settings.presetState != nullptr)
            restorePresetState (*plugin, *settings.presetState);

        applySettings (*plugin, catalogue, settings.values);

        TransportPlayHead playHead (options.bpm, sampleRate);
        plugin->setPlayHead (&playHead);
        plugin->prepareToPlay (sampleRate, options.blockSize);

        const auto writer = openOutput (options.output, sampleRate, 2);
        juce::AudioBuffer<float> buffer (2, options.blockSize);
        juce::MidiBuffer midi;
        ProgressBar progress;

        for (juce::int64 position = 0; position < totalLength; position += options.blockSize)
        {
            const auto numSamples = (int) std::min ((juce::int64) options.blockSize, totalLength - position);
            buffer.setSize (2, numSamples, false, false, true);
            buffer.clear();

            if (position < inputLength)
                reader->read (&buffer, 0, (int) std::min ((juce::int64) numSamples, inputLength - position), position,
                              true, reader->numChannels > 1);

            playHead.setSamplePosition (position);
            plugin->processBlock (buffer, midi);

            if (! writer->writeFromAudioSampleBuffer (buffer, 0, numSamples))
                throw Failure { "writing " + options.output.getFullPathName() + " failed" };

            progress.update ((double) (position + numSamples) / (double) totalLength);
        }

        progress.finish();
        plugin->releaseResources();

        std::cout << "wrote " << options.output.getFullPathName() << " (" << juce::String ((double) totalLength / sampleRate, 2)
                  << " s, stereo, " << sampleRate << " Hz)" << std::endl;
        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    try
    {
        return render (parseArguments (args));
    }
    catch (const Failure& failure)
    {
        (failure.exitCode == 0 ? std::cout : std::cerr)
            << (failure.exitCode == 0 ? "" : "vantaro-render: ") << failure.message << (failure.exitCode == 0 ? "" : "\n");
        return failure.exitCode;
    }
}
