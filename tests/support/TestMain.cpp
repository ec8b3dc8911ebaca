// GoogleTest entry point with the framework initialised, and a logger that turns every framework assertion
// into a test failure (the build routes assertions to the logger in every configuration the tests run).

#include "tests/support/TemporaryPresetFolder.h"

#if VANTARO_TESTS_USE_DISPLAY
 #include "tools/hostkit/HeadlessDisplay.h"
#endif

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
    class AssertionsFailTests final : public juce::Logger
    {
    protected:
        void logMessage (const juce::String& message) override
        {
            if (message.contains ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
        }
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

   #if VANTARO_TESTS_USE_DISPLAY
    prepareHeadlessDisplay();
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionsFailTests logger;
    juce::Logger::setCurrentLogger (&logger);

    // Every processor scans (and may write into) its preset folder: keep the whole run away from the user's.
    ScopedPresetFolder presetFolder;

    const auto result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
