#pragma once

#include <functional>
#include <string>

// A person's mouse and keyboard on the test's X server, through the XTEST extension: every event enters the
// server's input queue as a real device's would, so it lands where the pointer and the keyboard focus are and
// goes through the window system and the framework's focus rules before any component sees it.
class XTestInput
{
public:
    // settle runs after every event has reached the server, for as long as the receiving side needs to handle
    // it (a message loop pumped for that time, or a wait for another process).
    explicit XTestInput (std::function<void (int milliseconds)> settle);
    ~XTestInput();

    XTestInput (const XTestInput&) = delete;
    XTestInput& operator= (const XTestInput&) = delete;

    bool isAvailable() const noexcept { return display != nullptr; }

    enum Button { left = 1, middle = 2, right = 3 };

    void moveTo (int x, int y);
    void press (Button button);
    void release (Button button);
    void click (int x, int y, Button button = left);
    void doubleClick (int x, int y);
    // Presses at the start, moves in small steps as a hand does, releases at the end.
    void drag (int fromX, int fromY, int toX, int toY, Button button = left);

    // One key with modifiers, by X key name: "Return", "Escape", "Up", "ctrl+z", "ctrl+shift+z".
    void key (const std::string& chord);
    // Printable ASCII, typed key by key with Shift where the keyboard needs it.
    void type (const std::string& text);

private:
    void keyByName (const std::string& name, bool down);
    void typeCharacter (char c);
    void flush (int settleMilliseconds);

    struct _XDisplay* display = nullptr;
    std::function<void (int)> settle;
};
