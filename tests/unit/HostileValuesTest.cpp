#include "engine/GrainEngine.h"
#include "presets/PresetManager.h"
#include "params/ParamIds.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

// Values no musician produces but hosts, damaged files and typing can: numbers that are not numbers, and
// finite ones far beyond any signal. None may stick in a parameter, and none may silence the effect for long.

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Counts the framework's own assertions instead of failing on them: it asserts on the very values these
    // tests hand it, which is what a host does to us.
    class ScopedTolerantAssertions final : public juce::Logger
    {
    public:
        ScopedTolerantAssertions() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
        ~ScopedTolerantAssertions() override { juce::Logger::setCurrentLogger (previous); }

    private:
        void logMessage (const juce::String&) override {}
        juce::Logger* previous;
    };

    class HostileParameterValues : public ::testing::Test
    {
    protected:
        ScopedPresetFolder presetFolder;
        VantaroAudioProcessor processor;

        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
        float value (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

        void set (const juce::String& id, float realValue)
        {
            parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (realValue));
        }

        // A state like the current one, with one parameter entry's value replaced by text.
        juce::ValueTree stateWith (const juce::String& id, const juce::String& text)
        {
            auto state = processor.apvts.copyState();
            state.getChildWithProperty (StateIds::parameterEntryId, id).setProperty (StateIds::parameterEntryValue, text, nullptr);
            return state;
        }
    };
}

TEST_F (HostileParameterValues, StoredNanIsIgnoredAndInfinityClampedInChunksAndPresets)
{
    const struct { const char* id; const char* stored; float expected; } cases[] = {
        { ParamIds::blend, "nan", 0.7f },    // ignored: the value the parameter had
        { ParamIds::blend, "inf", 1.0f },    // clamped to the range
        { ParamIds::damp, "-inf", -1.0f },
        { ParamIds::size, "1e30", 1000.0f },
    };

    for (const auto fromPreset : { false, true })
    {
        for (const auto& c : cases)
        {
            set (ParamIds::blend, 0.7f);
            set (ParamIds::damp, 0.2f);
            set (ParamIds::size, 500.0f);
            const auto state = stateWith (c.id, c.stored);

            if (fromPreset)
            {
                const auto file = PresetManager::getPresetFile ("Hostile");
                ASSERT_TRUE (PresetManager::writePresetFile (file, state, false));
                processor.presetManager.refresh();
                processor.presetManager.loadPreset (processor.presetManager.indexOf ("Hostile"));
            }
            else
            {
                juce::MemoryBlock chunk;
                juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            }

            const auto where = juce::String (fromPreset ? "preset " : "chunk ") + c.id + "=" + c.stored;
            EXPECT_FLOAT_EQ (value (c.id), c.expected) << where;
            EXPECT_TRUE (std::isfinite (parameter (c.id).getValue())) << where;

            // The next save holds a number too.
            const auto saved = processor.apvts.copyState().getChildWithProperty (StateIds::parameterEntryId, c.id);
            EXPECT_FLOAT_EQ ((float) saved[StateIds::parameterEntryValue], c.expected) << where;
        }
    }
}

TEST_F (HostileParameterValues, TypedNanGivesTheDefaultAndTypedInfinityTheRangeEnd)
{
    const struct { const char* id; const char* typed; float expected; } cases[] = {
        { ParamIds::blend, "nan", 0.38f },   // a percent parameter
        { ParamIds::blend, "inf", 1.0f },
        { ParamIds::size, "nan", 280.0f },   // a parameter with the framework's own text
        { ParamIds::size, "-inf", 25.0f },
        { ParamIds::size, "300", 300.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        const auto normalised = p.getValueForText (c.typed);
        ASSERT_TRUE (std::isfinite (normalised)) << c.id << " " << c.typed;
        EXPECT_NEAR (p.convertFrom0to1 (normalised), c.expected, 0.01f) << c.id << " " << c.typed;
    }
}

TEST_F (HostileParameterValues, HostAutomationWithNanLeavesEveryParameterFinite)
{
    ScopedTolerantAssertions tolerant;

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto before = p->getValue();

        p->setValue (notANumber); // what the VST3 wrapper does with the host's value
        p->sendValueChangedMessageToListeners (notANumber);

        EXPECT_TRUE (std::isfinite (p->getValue())) << ranged->getParameterID();
        EXPECT_TRUE (std::isfinite (processor.apvts.getRawParameterValue (ranged->getParameterID())->load()))
            << ranged->getParameterID();

        // Continuous and on/off parameters ignore it; a choice is rounded by the framework to its first entry.
        if (dynamic_cast<juce::AudioParameterChoice*> (p) == nullptr)
        {
            EXPECT_NEAR (p->getValue(), before, 1.0e-6f) << ranged->getParameterID();
        }
    }

    // An infinity is clamped by the framework's range.
    parameter (ParamIds::spray).setValue (inf);
    EXPECT_EQ (parameter (ParamIds::spray).getValue(), 1.0f);
}

TEST (HostileEngineParameters, ABlockOfNanParametersChangesNothingHeard)
{
    // Two engines on the same input: one is handed NaN for every continuous input for a while. Ignored targets
    // leave its ramps where they were, so its output stays that of the engine that never saw them.
    GrainEngine clean, poisoned;

    for (auto* engine : { &clean, &poisoned })
    {
        engine->setRandomSeed (11);
        engine->prepare (48000.0, 2);
    }

    EngineParams params;
    EngineParams garbage = params;
    garbage.size = garbage.density = garbage.spray = garbage.regen = garbage.blend = notANumber;
    garbage.level = garbage.damp = garbage.drive = garbage.fall = garbage.reverse = notANumber;

    juce::Random random (3);

    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> a (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                a.setSample (ch, i, random.nextFloat() - 0.5f);
        auto b = a;

        clean.process (a, params);
        poisoned.process (b, block >= 50 && block < 60 ? garbage : params);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " sample " << i;
    }
}

namespace
{
    // The default sound on steady noise, with a burst put into the input stream at one second.
    struct BurstRun
    {
        std::vector<float> output; // left channel

        BurstRun (std::function<void (juce::AudioBuffer<float>&, int block)> burst)
        {
            GrainEngine engine;
            engine.setRandomSeed (21);
            engine.prepare (sampleRate, 2);
            juce::Random random (9);

            for (int block = 0; block < blocks; ++block)
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

                burst (buffer, block);
                engine.process (buffer, EngineParams {});
                output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
        }

        float rms (double fromSeconds, double toSeconds) const
        {
            const auto from = (size_t) (fromSeconds * sampleRate), to = (size_t) (toSeconds * sampleRate);
            double sum = 0.0;
            for (auto i = from; i < to; ++i)
                sum += (double) output[i] * output[i];
            return (float) std::sqrt (sum / (double) (to - from));
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        static constexpr int burstBlock = 94; // about one second in
        static constexpr int blocks = 94 + 94 * 4;
    };
}

TEST (HostileInput, NormalSoundReturnsWithinASecondOfAnyBurst)
{
    const BurstRun reference ([] (auto&, int) {});
    const auto burstSeconds = BurstRun::burstBlock * BurstRun::blockSize / BurstRun::sampleRate;

    const struct { const char* what; std::function<void (juce::AudioBuffer<float>&, int)> burst; } cases[] = {
        { "one sample of 1e30", [] (auto& b, int block) { if (block == BurstRun::burstBlock) b.setSample (0, 100, 1.0e30f); } },
        { "a block at FLT_MAX", [] (auto& b, int block) {
              if (block == BurstRun::burstBlock)
                  for (int ch = 0; ch < 2; ++ch)
                      juce::FloatVectorOperations::fill (b.getWritePointer (ch), FLT_MAX, BurstRun::blockSize);
          } },
        { "a block at -1e20", [] (auto& b, int block) {
              if (block == BurstRun::burstBlock)
                  juce::FloatVectorOperations::fill (b.getWritePointer (1), -1.0e20f, BurstRun::blockSize);
          } },
    };

    for (const auto& c : cases)
    {
        const BurstRun hit (c.burst);

        // In every tenth of a second from one second after the burst on, the level is within 6 dB of the
        // undisturbed one.
        for (int tenth = 10; tenth < 40; ++tenth)
        {
            const auto t = burstSeconds + tenth * 0.1;
            EXPECT_GT (hit.rms (t, t + 0.1), 0.5f * reference.rms (t, t + 0.1))
                << c.what << ", " << tenth * 0.1 << " s after it: " << hit.rms (t, t + 0.1) << " against "
                << reference.rms (t, t + 0.1);
        }
    }
}
