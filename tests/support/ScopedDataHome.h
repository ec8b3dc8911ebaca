#pragma once

#include <juce_core/juce_core.h>

// A trash of the test's own: XDG_DATA_HOME (where the desktop's trash lives) and HOME point at fresh folders
// while alive, so no test ever touches the user's trash. Both are restored, and the folders deleted, after.
class ScopedDataHome
{
public:
    ScopedDataHome();
    ~ScopedDataHome();

    ScopedDataHome (const ScopedDataHome&) = delete;
    ScopedDataHome& operator= (const ScopedDataHome&) = delete;

    // The data folder (XDG_DATA_HOME); it exists and is empty.
    const juce::File& folder() const { return dataHome; }
    const juce::File& home() const { return homeFolder; }
    juce::File trash() const { return dataHome.getChildFile ("Trash"); }

private:
    juce::String previousDataHome, previousHome;
    bool hadDataHome = false;
    juce::File dataHome, homeFolder;
};
