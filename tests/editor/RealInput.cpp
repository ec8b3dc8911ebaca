#include "tests/editor/RealInput.h"

#include <X11/Xlib.h>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

RealInput::RealInput() : hands ([] (int milliseconds) { handleEventsFor (milliseconds); }) {}

void RealInput::handleEventsFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void RealInput::tapKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifiers)
{
    std::string chord;

    for (auto m : modifiers)
        chord += std::string (XKeysymToString ((KeySym) m)) + "+";

    hands.key (chord + XKeysymToString ((KeySym) keySymbol));
}
