#include "tests/outsidehosts/OutsideHostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

struct OutsideHost::Impl
{
    pid_t pid = -1;
    int exitStatus = -1;
    juce::File outputFile;
    Display* display = XOpenDisplay (nullptr);

    ~Impl()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool reap (bool wait)
    {
        if (pid <= 0)
            return true;

        int status = 0;
        const auto result = waitpid (pid, &status, wait ? 0 : WNOHANG);

        if (result == pid)
        {
            exitStatus = status;
            pid = -1;
            return true;
        }

        return result < 0;
    }

    // Depth-first: the first viewable window with this title.
    Window findNamed (Window window, const std::string& title)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return 0;

        char* name = nullptr;
        const auto matches = XFetchName (display, window, &name) != 0 && name != nullptr && title == name;

        if (name != nullptr)
            XFree (name);

        if (matches)
            return window;

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        Window found = 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findNamed (children[i], title);

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // Depth-first: the deepest viewable window of the size, with its place on the screen.
    void search (Window window, int depth, juce::Point<int> size, int& bestDepth, juce::Rectangle<int>& best)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return;

        if (attributes.width == size.x && attributes.height == size.y && depth > bestDepth)
        {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            best = { x, y, attributes.width, attributes.height };
            bestDepth = depth;
        }

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return;

        for (unsigned int i = 0; i < count; ++i)
            search (children[i], depth + 1, size, bestDepth, best);

        if (children != nullptr)
            XFree (children);
    }
};

OutsideHost::OutsideHost (const juce::StringArray& command, const juce::StringArray& environment)
    : impl (std::make_unique<Impl>())
{
    impl->outputFile = juce::File::createTempFile (".host-output");

    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<std::string> variables;
    for (const auto& variable : environment)
        variables.push_back (variable.toStdString());

    const auto outputPath = impl->outputFile.getFullPathName().toStdString();
    impl->pid = fork();

    if (impl->pid == 0)
    {
        for (auto& variable : variables)
            putenv (variable.data());

        const auto output = open (outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (output, STDOUT_FILENO);
        dup2 (output, STDERR_FILENO);

        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        execvp (argv[0], argv.data());
        _exit (127);
    }
}

OutsideHost::~OutsideHost()
{
    closeAndWait (5000);
    impl->outputFile.deleteFile();
}

bool OutsideHost::isRunning() const
{
    return ! impl->reap (false);
}

juce::Rectangle<int> OutsideHost::waitForPluginWindow (juce::Point<int> size, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::Time::getMillisecondCounter() < end && isRunning() && impl->display != nullptr)
    {
        int bestDepth = -1;
        juce::Rectangle<int> best;
        impl->search (DefaultRootWindow (impl->display), 0, size, bestDepth, best);

        if (bestDepth >= 0)
        {
            // Give the host a moment to finish mapping and painting what it just showed.
            juce::Thread::sleep (1500);
            return best;
        }

        juce::Thread::sleep (100);
    }

    return {};
}

unsigned long OutsideHost::topLevelAround (juce::Rectangle<int> pluginWindow) const
{
    // The client window the window manager framed: the child of the frame, itself a child of the root.
    auto* display = impl->display;
    Window window = 0;
    int x = 0, y = 0;
    XTranslateCoordinates (display, DefaultRootWindow (display), DefaultRootWindow (display),
                           pluginWindow.getCentreX(), pluginWindow.getCentreY(), &x, &y, &window);

    if (window == 0)
        return 0;

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0 || count == 0)
        return 0;

    const auto client = children[0];
    XFree (children);
    return (unsigned long) client;
}

unsigned long OutsideHost::waitForWindowNamed (const juce::String& title, int timeoutMilliseconds) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::Time::getMillisecondCounter() < end && isRunning() && impl->display != nullptr)
    {
        if (const auto found = impl->findNamed (DefaultRootWindow (impl->display), title.toStdString()))
            return (unsigned long) found;

        juce::Thread::sleep (100);
    }

    return 0;
}

juce::Rectangle<int> OutsideHost::boundsOf (unsigned long window) const
{
    auto* display = impl->display;
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (display, (Window) window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, (Window) window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void OutsideHost::requestClose (unsigned long window) const
{
    auto* display = impl->display;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;   // from a pager or a taskbar: the user's own request
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (display, False);
}

bool OutsideHost::waitForSuccessfulExit (int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (impl->reap (false))
            return WIFEXITED (impl->exitStatus) && WEXITSTATUS (impl->exitStatus) == 0;

        juce::Thread::sleep (50);
    }

    closeAndWait (1000);
    return false;
}

juce::Rectangle<int> OutsideHost::deepestWindowAt (juce::Point<int> onScreen) const
{
    auto* display = impl->display;
    const auto root = DefaultRootWindow (display);
    Window window = root, child = 0;
    int x = 0, y = 0;

    while (XTranslateCoordinates (display, root, window, onScreen.x, onScreen.y, &x, &y, &child) != 0 && child != 0)
        window = child;

    XWindowAttributes attributes {};

    if (window == root || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void OutsideHost::resizeTopLevel (unsigned long topLevel, int width, int height)
{
    // A client's own resize request, which the window manager grants as it would a drag of the border.
    XResizeWindow (impl->display, (Window) topLevel, (unsigned int) width, (unsigned int) height);
    XSync (impl->display, False);
}

bool OutsideHost::closeAndWait (int timeoutMilliseconds)
{
    if (impl->pid <= 0)
        return true;

    kill (impl->pid, SIGTERM);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (impl->reap (false))
            return WIFEXITED (impl->exitStatus) || WIFSIGNALED (impl->exitStatus);

        juce::Thread::sleep (50);
    }

    kill (impl->pid, SIGKILL);
    impl->reap (true);
    return false;
}

juce::String OutsideHost::output()
{
    return impl->outputFile.loadFileAsString();
}
