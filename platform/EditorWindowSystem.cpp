// The framework's X11 window system and its symbols are reachable only with its X headers switched on, which the
// precompiled framework headers are not: this file is compiled on its own (cmake/Plugin.cmake).
#if defined (__linux__) || defined (__FreeBSD__) || defined (__OpenBSD__) || defined (__NetBSD__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "platform/Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if (JUCE_LINUX || JUCE_BSD) && JUCE_GUI_BASICS_INCLUDE_XHEADERS

#include <atomic>

namespace
{
    // The handler that was in place before ours; errors on any other connection go on to it.
    XErrorHandler previousErrorHandler = nullptr;
    ::Display* ourDisplay = nullptr;
    int openEditors = 0;

    // Errors on the framework's own connection are errors of our windows: a failed request there must never
    // reach Xlib's default handler, which ends the whole process, and with it the user's session in the host.
    int swallowErrorsOfOurWindows (::Display* display, XErrorEvent* event)
    {
        if (display == ourDisplay || previousErrorHandler == nullptr)
            return 0;

        return previousErrorHandler (display, event);
    }

    // The framework looks these atoms up without creating them: on an X server where no window manager made
    // them, it reads 0 and then sets WM_PROTOCOLS with atom 0 on our window, a BadAtom error. They are created
    // here, on the framework's own connection, and filled into its table before any window of ours exists.
    void createWindowManagerAtoms (juce::XWindowSystem& windowSystem)
    {
        using juce::XWindowSystemUtilities::Atoms;
        auto* display = windowSystem.getDisplay();
        auto& atoms = const_cast<Atoms&> (windowSystem.getAtoms());

        const auto fill = [display] (Atom& atom, const char* name)
        {
            if (atom == None)
                atom = Atoms::getCreating (display, name);
        };

        fill (atoms.protocols, "WM_PROTOCOLS");
        fill (atoms.protocolList[Atoms::TAKE_FOCUS], "WM_TAKE_FOCUS");
        fill (atoms.protocolList[Atoms::DELETE_WINDOW], "WM_DELETE_WINDOW");
        fill (atoms.protocolList[Atoms::PING], "_NET_WM_PING");
        fill (atoms.changeState, "WM_CHANGE_STATE");
        fill (atoms.state, "WM_STATE");
        fill (atoms.windowType, "_NET_WM_WINDOW_TYPE");
        fill (atoms.windowState, "_NET_WM_STATE");
        fill (atoms.windowStateHidden, "_NET_WM_STATE_HIDDEN");
    }
}

platform::EditorWindowSystem::EditorWindowSystem()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem == nullptr || ! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return;

    createWindowManagerAtoms (*windowSystem);

    // The framework installs its own handler only in a standalone application; in a host, ours stands in for
    // as long as an editor is open.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return;

    installed = true;

    if (openEditors++ == 0)
    {
        ourDisplay = windowSystem->getDisplay();
        previousErrorHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (swallowErrorsOfOurWindows);
    }
}

platform::EditorWindowSystem::~EditorWindowSystem()
{
    if (! installed || --openEditors > 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();

    // Errors arrive after their requests: collect those of the last editor's requests while ours still answers.
    x.xSync (ourDisplay, False);

    // Off the chain only if ours is still the handler in place: one installed after ours calls ours in turn.
    const auto current = x.xSetErrorHandler (previousErrorHandler);

    if (current != swallowErrorsOfOurWindows)
    {
        x.xSetErrorHandler (current);
        return;
    }

    previousErrorHandler = nullptr;
    ourDisplay = nullptr;
}

std::optional<platform::EditorWindowSystem::Embedding> platform::EditorWindowSystem::embeddingOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return std::nullopt;

    auto& x = *juce::X11Symbols::getInstance();
    auto* display = windowSystem->getDisplay();
    const auto window = (::Window) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x.xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;

    if (children != nullptr)
        x.xFree (children);

    XWindowAttributes ours {}, box {};

    if (parent == 0 || parent == root || x.xGetWindowAttributes (display, window, &ours) == 0
        || x.xGetWindowAttributes (display, parent, &box) == 0)
        return std::nullopt;

    return Embedding { ours.width, ours.height, box.width, box.height };
}

#else

platform::EditorWindowSystem::EditorWindowSystem() {}
platform::EditorWindowSystem::~EditorWindowSystem() {}

std::optional<platform::EditorWindowSystem::Embedding> platform::EditorWindowSystem::embeddingOf (juce::Component&)
{
    return std::nullopt;
}

#endif
