// vantaro-soak: runs the plug-in under a session's worth of concurrent host and editor activity and fails on
// a crash, a real-time violation on the audio thread, a non-finite or too loud sample, a framework assertion
// or a final state that does not survive a round trip.
//
//   vantaro-soak [--seconds N] [--seed S] [--mode hosted|in-process|both] [--bundle path/to/Vantaro.vst3]
//
// "both" (the default) gives the built module, loaded as a DAW loads it, the first half of the time, and the
// processor in this process, driven as its editor drives it, the second half.

#include "tests/soak/SoakRun.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <atomic>
#include <iostream>

namespace
{
    // The host side's framework assertions (the module's own copy prints its assertions on stderr). Those the
    // framework's VST3 hosting raises because the soak's state thread is not the message thread are expected,
    // and counted apart; any other fails the run.
    class AssertionCounter final : public juce::Logger
    {
    public:
        std::atomic<int> assertions { 0 }, offThreadStateAssertions { 0 };

    protected:
        void logMessage (const juce::String& message) override
        {
            if (! message.contains ("JUCE Assertion failure"))
                return;

            if (isInOffThreadStateCall() && message.contains ("juce_VST3PluginFormat.cpp"))
            {
                ++offThreadStateAssertions;
                return;
            }

            ++assertions;
            std::cerr << "host side: " << message << std::endl;
        }
    };

    // VantaroAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&), mangled.
    constexpr const char* processBlockSymbol = "_ZN21VantaroAudioProcessor12processBlockERN4juce11AudioBufferIfEERNS0_10MidiBufferE";

    struct Arguments
    {
        SoakOptions options;
        juce::String mode = "both";
        juce::File bundle { VANTARO_VST3_BUNDLE };
    };

    bool parse (int argc, char** argv, Arguments& arguments)
    {
        for (int i = 1; i + 1 < argc; i += 2)
        {
            const juce::String name (argv[i]), value (argv[i + 1]);

            if (name == "--seconds")     arguments.options.seconds = value.getDoubleValue();
            else if (name == "--seed")   arguments.options.seed = value.getLargeIntValue();
            else if (name == "--mode")   arguments.mode = value;
            else if (name == "--bundle") arguments.bundle = juce::File (value);
            else return false;
        }

        return argc % 2 == 1 && arguments.options.seconds > 0.0
            && (arguments.mode == "hosted" || arguments.mode == "in-process" || arguments.mode == "both");
    }

    void printTally (const char* title, const RealtimeGuard::Tally& tally)
    {
        std::cout << "  " << title << ": " << tally.allocations << " allocations, " << tally.frees << " releases, "
                  << tally.mutexLocks << " mutex locks, " << tally.fileOpens << " file opens\n";
    }

    // Prints the phase's report; returns whether it passed.
    bool runPhase (const char* name, SoakTarget& target, const SoakOptions& options, const AssertionCounter& logger)
    {
        RealtimeGuard::reset();
        const auto assertionsBefore = logger.assertions.load();
        const auto offThreadBefore = logger.offThreadStateAssertions.load();
        const auto result = runSoak (target, options);
        const auto violations = RealtimeGuard::violations();
        const auto assertions = logger.assertions.load() - assertionsBefore;

        std::cout << "\n== " << name << ": " << options.seconds << " s, seed " << options.seed << "\n";

        for (const auto& [kind, count] : result.operations)
            std::cout << "  " << kind << ": " << count << "\n";

        std::cout << "  guarded blocks: " << RealtimeGuard::blocksChecked()
                  << (RealtimeGuard::watchesTheCLibrary() ? "" : " (sanitizer build: allocations and releases only, mutex locks and file opens unseen)") << "\n";
        printTally ("real-time violations", violations);
        printTally ("wrapper calls, the framework's plug-in side (in the module, outside our processBlock)",
                    RealtimeGuard::wrapperCallsInModule());
        printTally ("wrapper calls, the framework's hosting (outside the module)", RealtimeGuard::wrapperCallsOutsideModule());
        std::cout << "  bad output samples: " << result.badSamples
                  << (result.badSamples > 0 ? " (first: " + result.firstBadSample + ")" : juce::String()) << "\n";
        std::cout << "  final state round trip: " << (result.roundTripFailure.isEmpty() ? "same bytes" : "FAILED") << "\n";
        std::cout << "  host-side framework assertions: " << assertions << " (and "
                  << logger.offThreadStateAssertions.load() - offThreadBefore
                  << " expected ones: VST3 state calls from the state thread)" << std::endl;

        if (result.roundTripFailure.isNotEmpty())
            std::cerr << result.roundTripFailure << std::endl;

        return result.passed() && violations.total() == 0 && assertions == 0;
    }
}

int main (int argc, char** argv)
{
    Arguments arguments;

    if (! parse (argc, argv, arguments))
    {
        std::cerr << "usage: vantaro-soak [--seconds N] [--seed S] [--mode hosted|in-process|both] [--bundle path]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionCounter logger;
    juce::Logger::setCurrentLogger (&logger);
    bool passed = true;

    {
        // Presets are saved, loaded and deleted all through the run: never in the user's folder.
        ScopedPresetFolder presetFolder;
        auto options = arguments.options;

        if (arguments.mode == "both")
            options.seconds /= 2.0;

        if (arguments.mode != "in-process")
        {
            juce::String error;
            auto hosted = createHostedTarget (arguments.bundle, options.sampleRate, options.maxBlockSize, error);

            if (hosted == nullptr)
            {
                std::cerr << "vantaro-soak: " << error << std::endl;
                passed = false;
            }
            else
            {
                // The framework's hosting, and its plug-in side inside the module, run code of their own around
                // our processBlock in the same callback: only what happens beneath our processBlock is held
                // against the plug-in; the rest is reported.
                const auto moduleFileName = arguments.bundle.getFileNameWithoutExtension() + ".so";

                if (! RealtimeGuard::attributeToFunction (moduleFileName.toRawUTF8(), processBlockSymbol))
                {
                    std::cerr << "vantaro-soak: no " << processBlockSymbol << " in the loaded " << moduleFileName << std::endl;
                    passed = false;
                }

                passed = runPhase ("hosted (the built module through the framework's VST3 hosting)", *hosted,
                                   options, logger) && passed;
            }
        }

        if (arguments.mode != "hosted")
        {
            RealtimeGuard::attributeToFunction (nullptr, nullptr);
            auto inProcess = createInProcessTarget (options.sampleRate, options.maxBlockSize);
            passed = runPhase ("in-process (the processor driven as its editor drives it)", *inProcess, options, logger)
                  && passed;
        }
    }

    juce::Logger::setCurrentLogger (nullptr);
    std::cout << "\nvantaro-soak: " << (passed ? "passed" : "FAILED") << std::endl;
    return passed ? 0 : 1;
}
