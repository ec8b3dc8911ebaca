#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Some faults never return: a parser that goes round for ever hangs the test that meets it, and with it the whole
// run until CTest's limit. A test that could meet one runs its body as another test of this binary, in a child
// process, and fails once the child has taken longer than its time. The child works in the parent's preset
// folder ("VANTARO_PRESET_DIR"), so the parent can set up files and look at what the child left.
namespace ChildTestRun
{
    // Starts the test (e.g. "InChild.Utf16PresetFolder") in a child process. Its output is discarded.
    std::unique_ptr<juce::ChildProcess> start (const juce::String& testName);

    // Waits for a started child: ok when it finished within timeoutMs and its test passed. A child still running
    // then is killed.
    juce::Result finish (juce::ChildProcess& child, const juce::String& testName, int timeoutMs);

    // start and finish.
    juce::Result run (const juce::String& testName, int timeoutMs);

    // In a child: true, after pointing "VANTARO_PRESET_DIR" at the parent's preset folder. Elsewhere false:
    // such a test then skips itself, since only its parent can tell a hang from a slow test.
    bool enterParentsFolder();
}

// The first line of every test that runs only as a child.
#define VANTARO_ONLY_IN_CHILD() \
    if (! ChildTestRun::enterParentsFolder()) GTEST_SKIP() << "runs in a child process, started by the test that checks it"
