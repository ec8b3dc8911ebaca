/*
 * Runs a target under load from four threads and reports what went wrong. runSoak starts an audio,
 * an automation and a state thread, then acts as the message thread itself, mixing message
 * dispatch with saves, restores, edits and preset operations until the time is up. States travel
 * between the state and message threads through ChunkPool, so one saved by either may be restored
 * by the other while audio runs. Once the threads are joined, the final state is restored into a
 * fresh instance and compared. runSoak must be called on the message thread.
 */
#include "tests/soak/SoakRun.h"

#include "tests/soak/ChunkVariants.h"
#include "tests/soak/MusicalInput.h"
#include "tests/soak/OperationCounts.h"
#include "tests/soak/SoakTransport.h"
#include "tests/support/RealtimeGuard.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // One flag per thread: set on the state thread and false elsewhere, so an assertion handler
    // that runs on the asserting thread gets that thread's answer.
    thread_local bool inOffThreadStateCall = false;

    // Saved and edited states the restoring threads choose from; the oldest goes when it is full.
    constexpr size_t chunkPoolSize = 12;

    // Sizes hosts like, and now and then any size at all up to the maximum.
    constexpr int commonBlockSizes[] = { 32, 64, 128, 256, 441, 480, 512 };

    // Shared by the state thread and the message thread, so both methods hold the mutex. pick
    // returns a copy, which stays valid for its user after add has dropped the original.
    class ChunkPool
    {
    public:
        void add (juce::MemoryBlock chunk)
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (chunks.size() >= chunkPoolSize)
                chunks.erase (chunks.begin());

            chunks.push_back (std::move (chunk));
        }

        juce::MemoryBlock pick (juce::Random& random) const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return chunks.empty() ? juce::MemoryBlock() : chunks[(size_t) random.nextInt ((int) chunks.size())];
        }

    private:
        mutable std::mutex mutex;
        std::vector<juce::MemoryBlock> chunks;
    };

    juce::MemoryBlock save (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        if (! state.isEmpty())
            processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    void dispatchMessagesFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        // Polls instead of blocking, so the deadline is noticed even when no message arrives; one
        // slow message can still run past it.
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::yield();
    }

    struct AudioThreadReport
    {
        // Plain counters, written on the audio thread and read after it is joined. samples counts
        // frames, so a stereo block of 64 adds 64, while badSamples counts each channel's sample.
        long blocks = 0, samples = 0, badSamples = 0;
        juce::String firstBadSample;
    };

    AudioThreadReport runAudioThread (juce::AudioProcessor& processor, SoakTransport& transport,
                                      const SoakOptions& options, const std::atomic<bool>& running)
    {
        AudioThreadReport report;
        juce::AudioBuffer<float> buffer (2, options.maxBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (options.seed);
        MusicalInput input (options.sampleRate, options.seed);

        while (running.load())
        {
            const auto numSamples = random.nextBool() ? commonBlockSizes[random.nextInt ((int) std::size (commonBlockSizes))]
                                                      : 1 + random.nextInt (options.maxBlockSize);
            // The buffer was allocated for maxBlockSize, and the last argument keeps that memory
            // for smaller blocks. The common sizes reach 512, so maxBlockSize must not be lower.
            buffer.setSize (2, numSamples, false, false, true);
            input.fill (buffer, numSamples);

            {
                // The guard covers processBlock alone: building the text for a bad sample below
                // allocates, and would otherwise count as a violation.
                const RealtimeGuard::ArmedBlock guard;
                processor.processBlock (buffer, midi);
            }

            midi.clear();
            // Advancing after processBlock lets the processor see the position from before this
            // block.
            transport.advance (numSamples, options.sampleRate);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto sample = buffer.getSample (ch, i);

                    if (std::isfinite (sample) && std::abs (sample) <= maxOutputLevel)
                        continue;

                    // The count before the increment is tested, so only the first bad sample is
                    // described; its block number counts from 0.
                    if (report.badSamples++ == 0)
                        report.firstBadSample = juce::String (sample) + " at block " + juce::String (report.blocks)
                                              + ", channel " + juce::String (ch) + ", sample " + juce::String (i);
                }
            }

            ++report.blocks;
            report.samples += numSamples;
        }

        return report;
    }

    // A host's automation: a gesture around a short run of values, as a fader or a drawn curve sends them.
    void runAutomationThread (juce::AudioProcessor& processor, SoakTransport& transport, const SoakOptions& options,
                              OperationCounts& counts, const std::atomic<bool>& running)
    {
        // Each thread has its own generator with a different seed, because juce::Random is not
        // made to be shared between threads.
        juce::Random random (options.seed + 1);
        const auto& parameters = processor.getParameters();

        while (running.load())
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            const auto moves = 1 + random.nextInt (8);
            auto value = random.nextFloat();

            // running is checked only between gestures, so every begin gets its end even when the
            // soak stops midway.
            parameter->beginChangeGesture();

            for (int i = 0; i < moves; ++i)
            {
                // A step is at most 0.1 either way, then clamped: 0.97 with a draw of 0.9 gives
                // 0.97 + 0.2 * 0.4 = 1.05, sent as 1.0.
                value = juce::jlimit (0.0f, 1.0f, value + 0.2f * (random.nextFloat() - 0.5f));
                parameter->setValueNotifyingHost (value);
                std::this_thread::yield();
            }

            parameter->endChangeGesture();
            counts.add ("automation gesture");
            counts.add ("automated value", moves);

            if (random.nextInt (200) == 0)
            {
                transport.bpm = 60.0 + 120.0 * random.nextDouble();
                transport.playing = random.nextInt (4) != 0;
                counts.add ("transport change");
            }
        }
    }

    // A host saving (autosave, undo points) and restoring (its own undo, a comparison slot) on a thread of its own.
    void runStateThread (SoakTarget& target, ChunkPool& pool, const SoakOptions& options, OperationCounts& counts,
                         const std::atomic<bool>& running)
    {
        juce::Random random (options.seed + 2);
        auto& processor = target.processor();

        const juce::ScopedValueSetter<bool> marking (inOffThreadStateCall, true);

        while (running.load())
        {
            // Two draws in three save and one restores.
            if (random.nextInt (3) != 0)
            {
                pool.add (save (processor));
                counts.add ("save (host thread)");
            }
            else
            {
                restore (processor, pool.pick (random));
                counts.add ("restore (host thread)");
            }
        }
    }

    // Saving again after the restore must give identical bytes, so a value dropped or altered on
    // the way counts as a failure. An empty string means success.
    juce::String finalRoundTripFailure (SoakTarget& target)
    {
        const auto first = save (target.processor());
        juce::String error;
        auto fresh = target.freshInstance (error);

        if (fresh == nullptr)
            return "no fresh instance: " + error;

        restore (fresh->processor(), first);
        const auto second = save (fresh->processor());

        if (first == second)
            return {};

        // Unwraps the plug-in chunk and prints its XML, so the report shows readable text for both
        // states.
        const auto textOf = [&target] (const juce::MemoryBlock& state)
        {
            const auto chunk = target.pluginChunkIn (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
            return xml != nullptr ? xml->toString() : juce::String ("(no plug-in chunk)");
        };

        return "the state saved after restoring into a fresh instance differs (" + juce::String ((int) first.getSize())
             + " bytes before, " + juce::String ((int) second.getSize()) + " after):\n" + textOf (first) + "\n---\n"
             + textOf (second);
    }
}

bool isInOffThreadStateCall() noexcept
{
    return inOffThreadStateCall;
}

SoakResult runSoak (SoakTarget& target, const SoakOptions& options)
{
    auto& processor = target.processor();
    SoakTransport transport;
    processor.setPlayHead (&transport);

    OperationCounts counts;
    ChunkPool pool;
    pool.add (save (processor));

    std::atomic<bool> running { true };
    // Must equal the number of threads started below: too high and the dispatch loop at the end
    // never finishes, too low and a join may block the message thread while a state call still
    // waits for it.
    std::atomic<int> threadsRunning { 3 };
    AudioThreadReport audio;

    std::thread audioThread ([&] { audio = runAudioThread (processor, transport, options, running); --threadsRunning; });
    std::thread automationThread ([&] { runAutomationThread (processor, transport, options, counts, running); --threadsRunning; });
    std::thread stateThread ([&] { runStateThread (target, pool, options, counts, running); --threadsRunning; });

    juce::Random random (options.seed + 3);
    const auto end = juce::Time::getMillisecondCounterHiRes() + options.seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        dispatchMessagesFor (2);

        // Of nine equal draws, two each go to saving, restoring, modulation and presets, and one
        // makes an edited chunk. That chunk only enters the pool; it reaches the plug-in if a
        // later restore picks it.
        switch (random.nextInt (9))
        {
            case 0: case 1:
                pool.add (save (processor));
                counts.add ("save (message thread)");
                break;

            case 2: case 3:
                restore (processor, pool.pick (random));
                counts.add ("restore (message thread)");
                break;

            case 4: case 5:
                counts.add (target.changeModulation (random));
                break;

            case 6: case 7:
                counts.add (target.presetOperation (random));
                break;

            default:
                pool.add (target.stateCarrying (makeChunkVariant (target.pluginChunkIn (pool.pick (random)), random,
                                                                  target.presetNames())));
                counts.add ("edited chunk made");
                break;
        }
    }

    // A state call off the message thread may be waiting for the message thread (the framework's hosting locks
    // the message manager for it): messages go on being dispatched until every thread has finished.
    running = false;

    while (threadsRunning.load() > 0)
        dispatchMessagesFor (1);

    audioThread.join();
    automationThread.join();
    stateThread.join();
    // Lets messages posted by the last operations run before the final state is saved.
    dispatchMessagesFor (50);
    // transport is a local object, so the processor must drop its pointer before this function
    // returns.
    processor.setPlayHead (nullptr);

    SoakResult result;
    result.operations = counts.snapshot();
    result.operations["audio block"] = audio.blocks;
    result.operations["audio sample (each checked)"] = audio.samples;
    result.badSamples = audio.badSamples;
    result.firstBadSample = audio.firstBadSample;
    result.roundTripFailure = finalRoundTripFailure (target);
    return result;
}
