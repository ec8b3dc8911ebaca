/*
 * Hosts the plug-in and its editor in a real desktop window, and maps layout points to the screen
 * from that window's current size. Construction loads, prepares and opens in that order; a failed
 * step leaves the editor null and a message in the error string, and the queries then give neutral
 * answers. Opening and resizing pump messages before they return, so callers meet a window that
 * has had time to react.
 */
#include "tests/realinput/HostedEditorWindow.h"

#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3HostState.h"

#include <cmath>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr int logicalWidth = 360, logicalHeight = 488;
    const juce::Point<int> windowPosition { 40, 40 };
}

HostedEditorWindow::HostedEditorWindow (const juce::File& bundle, float scale)
{
    instance = loadHostedPlugin (bundle, 48000.0, 256, error);

    if (instance == nullptr)
        return;

    instance->prepareToPlay (48000.0, 256);
    editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in opened no editor";
        return;
    }

    editor->setTopLeftPosition (windowPosition);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    pumpMessages (300);
    // Scale 2 asks for 720 x 976.
    resize (juce::roundToInt ((float) logicalWidth * scale), juce::roundToInt ((float) logicalHeight * scale));
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (editor != nullptr)
    {
        // The framework's host-side embedding (7.0.5) answers a resize of the embedded window with a callback
        // that does not check whether the host window still exists: let it run first.
        pumpMessages (40);
        // The processor must drop its pointer to the active editor before the editor is destroyed.
        instance->editorBeingDeleted (editor.get());
        editor.reset();
    }
}

void HostedEditorWindow::pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // An empty queue does not end the wait, so timers and replies that arrive late are still
    // handled; the sleep avoids a busy loop.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

juce::Rectangle<int> HostedEditorWindow::getScreenBounds() const
{
    return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
}

float HostedEditorWindow::getScale() const
{
    if (editor == nullptr)
        return 1.0f;

    // The tighter side decides: 720 x 488 gives min (2, 1) = 1.
    return juce::jmin ((float) editor->getWidth() / (float) logicalWidth, (float) editor->getHeight() / (float) logicalHeight);
}

juce::Point<int> HostedEditorWindow::toScreen (juce::Point<float> logical) const
{
    const auto origin = getScreenBounds().getPosition();
    // Rounds down to the pixel holding the point: x 29 at scale 1.5 is 43.5, so 43 past the
    // origin.
    return { origin.x + (int) std::floor (logical.x * getScale()), origin.y + (int) std::floor (logical.y * getScale()) };
}

void HostedEditorWindow::resize (int width, int height)
{
    if (editor == nullptr)
        return;

    editor->setSize (width, height);
    pumpMessages (300);
}

juce::ValueTree HostedEditorWindow::readState() const
{
    return instance != nullptr ? pluginStateOf (*instance) : juce::ValueTree {};
}

double HostedEditorWindow::readParameter (const juce::String& id) const
{
    const auto parameter = readState().getChildWithProperty ("id", id);
    // NaN fails every equality or tolerance check, so a missing parameter cannot pass for a real
    // 0.
    return parameter.isValid() ? (double) parameter.getProperty ("value") : std::nan ("");
}
