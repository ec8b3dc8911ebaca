/*
 * Runs one GoogleTest case of this same executable in a separate process, so that a hang there
 * costs the parent a timeout. The parent's preset folder travels by environment variable: start
 * sets it, launches the child and clears it again, and the child's test calls enterParentsFolder
 * to take it up. finish turns the outcome into a juce::Result, and run joins the two steps.
 */
#include "tests/support/ChildTestRun.h"

#include "presets/StorageLocations.h"
#include "tests/support/TemporaryPresetFolder.h"

namespace
{
    // Holds the parent's preset folder in the child's environment: the child's own test main points
    // "VANTARO_PRESET_DIR" at a fresh folder of its own before any test runs.
    constexpr const char* parentFolderVariable = "VANTARO_CHILD_TEST_FOLDER";
}

namespace ChildTestRun
{
    std::unique_ptr<juce::ChildProcess> start (const juce::String& testName)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable (StorageLocations::presetDirVariable, {});
        setTestEnvironmentVariable (parentFolderVariable, folder);

        auto child = std::make_unique<juce::ChildProcess>();
        const auto started = child->start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                               "--gtest_filter=" + testName },
                                           0);

        // Inherited at the start: the parent's later tests must not take themselves for children.
        unsetTestEnvironmentVariable (parentFolderVariable);
        // A launch that failed gives null, which run checks before it dereferences the child.
        return started ? std::move (child) : nullptr;
    }

    juce::Result finish (juce::ChildProcess& child, const juce::String& testName, int timeoutMs)
    {
        if (! child.waitForProcessToFinish (timeoutMs))
        {
            // Without this the hung process would outlive the test that gave up on it.
            child.kill();
            return juce::Result::fail (testName + " did not finish within " + juce::String (timeoutMs / 1000) + " s: it hangs");
        }

        // GoogleTest exits with a non-zero code when a test fails, and a crash gives one too.
        if (const auto code = child.getExitCode(); code != 0)
            return juce::Result::fail (testName + " failed in its child process (exit code " + juce::String (code)
                                       + "); run it alone with " + parentFolderVariable + " set to a preset folder");

        return juce::Result::ok();
    }

    juce::Result run (const juce::String& testName, int timeoutMs)
    {
        const auto child = start (testName);

        if (child == nullptr)
            return juce::Result::fail ("the child process for " + testName + " did not start");

        return finish (*child, testName, timeoutMs);
    }

    bool enterParentsFolder()
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable (parentFolderVariable, {});

        // An unset and an empty variable look alike here; both mean this process is not such a
        // child.
        if (folder.isEmpty())
            return false;

        setTestEnvironmentVariable (StorageLocations::presetDirVariable, folder);
        return true;
    }
}
