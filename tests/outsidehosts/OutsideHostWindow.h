#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

// A host we did not write, running the built plug-in on the test's desktop (an X server with a click-to-focus
// window manager): started as its own process with a preset folder and a home of the test's, its output kept,
// and the plug-in's own X window found inside the host's windows by its size.
class OutsideHost
{
public:
    // command: the host's command line; environment: NAME=VALUE pairs set for it (and only it).
    OutsideHost (const juce::StringArray& command, const juce::StringArray& environment);
    ~OutsideHost();

    bool isRunning() const;

    // The plug-in's window on the screen: the deepest viewable window of exactly this size, waited for.
    juce::Rectangle<int> waitForPluginWindow (juce::Point<int> size, int timeoutMilliseconds);

    // The host's top-level window around the plug-in's, as the window manager shows it.
    unsigned long topLevelAround (juce::Rectangle<int> pluginWindow) const;

    // A viewable top-level window of the host's (a client the window manager framed) by its exact title, waited
    // for; 0 when none appeared.
    unsigned long waitForWindowNamed (const juce::String& title, int timeoutMilliseconds) const;

    // A window's place on the screen; empty once it is gone or unmapped.
    juce::Rectangle<int> boundsOf (unsigned long window) const;

    // Asks the window manager to close one of the host's windows, as its close button does.
    void requestClose (unsigned long window) const;

    // Waits for a host that ends by itself (a command-line tool); true when it exited with status 0.
    bool waitForSuccessfulExit (int timeoutMilliseconds);

    // The deepest viewable window at a point of the screen, with its place on the screen.
    juce::Rectangle<int> deepestWindowAt (juce::Point<int> onScreen) const;

    // Resizes the host's top-level window as a drag of its border would (through the window manager).
    void resizeTopLevel (unsigned long topLevel, int width, int height);

    // Asks the window manager to close the host's window, as its close button does, and waits for the host to
    // end; kills it when it will not.
    bool closeAndWait (int timeoutMilliseconds);

    // Everything the host printed.
    juce::String output();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
