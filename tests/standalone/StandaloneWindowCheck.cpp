// Starts the standalone application on the X server of this run (xvfb-run) with no usable audio device,
// waits for its window, checks that it stays up showing the editor and the notice that no device is open,
// then asks the window to close as a window manager does (WM_DELETE_WINDOW) and expects a clean exit.
// Usage: vantaro_standalone_check APPLICATION HOME_FOLDER

#include "tools/hostkit/HeadlessDisplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr auto startTimeout = std::chrono::seconds (30);
    constexpr auto shownFor = std::chrono::seconds (3);
    // Quitting once took over 20 s on a machine busy with a build of its own (it closes the audio device, after the
    // JACK client library's attempts to reach a server); alone it takes under 4 s. A hang still ends the check.
    constexpr auto quitTimeout = std::chrono::seconds (60);
    constexpr auto pollInterval = std::chrono::milliseconds (100);

    // The editor's logical size at 100 %: the window holds it below its title bar.
    constexpr int editorWidth = 360, editorHeight = 488;
    constexpr const char* noDeviceNotice = "no audio device";

    int fail (const std::string& why)
    {
        std::fprintf (stderr, "standalone check: %s\n", why.c_str());
        return 1;
    }

    std::string writeFile (const std::string& path, const char* text)
    {
        if (FILE* f = std::fopen (path.c_str(), "w"))
        {
            std::fputs (text, f);
            std::fclose (f);
        }

        return path;
    }

    // A machine with a sound card would open it: the application is given an ALSA configuration without any
    // device and told not to start a JACK server, so every run sees what a computer without audio sees.
    pid_t startApplication (const std::string& application, const std::string& home)
    {
        const pid_t pid = fork();

        if (pid == 0)
        {
            setenv ("HOME", home.c_str(), 1);   // its settings file lands here, not in the user's folder
            setenv ("ALSA_CONFIG_PATH", writeFile (home + "/empty-alsa.conf", "").c_str(), 1);
            setenv ("JACK_NO_START_SERVER", "1", 1);
            execl (application.c_str(), application.c_str(), static_cast<char*> (nullptr));
            std::perror ("exec");
            _exit (127);
        }

        return pid;
    }

    std::optional<int> exitStatusOf (pid_t pid, bool wait)
    {
        int status = 0;

        if (waitpid (pid, &status, wait ? 0 : WNOHANG) != pid)
            return std::nullopt;

        return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    // The framework writes the title as UTF-8 text (UTF8_STRING), which XFetchName does not return.
    std::string titleOf (Display* display, Window window)
    {
        XTextProperty name {};

        if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
            return {};

        std::string title (reinterpret_cast<const char*> (name.value), name.nitems);
        XFree (name.value);
        return title;
    }

    // Without a window manager the application's window is a direct child of the root window.
    Window findApplicationWindow (Display* display)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, XDefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && titleOf (display, children[i]).rfind ("Vantaro", 0) == 0)
                found = children[i];
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    void requestClose (Display* display, Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: vantaro_standalone_check APPLICATION HOME_FOLDER");

    prepareHeadlessDisplay();
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return fail ("no X server (run under xvfb-run)");

    const std::string application = argv[1], home = argv[2];
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);   // a fresh home: no settings or state from an earlier run
    std::filesystem::create_directories (home, ignored);

    const pid_t pid = startApplication (application, home);

    if (pid < 0)
        return fail ("could not start " + application);

    const auto abandon = [&] (const std::string& why)
    {
        kill (pid, SIGKILL);
        exitStatusOf (pid, true);
        return fail (why);
    };

    Window window = 0;

    for (const auto deadline = Clock::now() + startTimeout; window == 0; std::this_thread::sleep_for (pollInterval))
    {
        if (const auto status = exitStatusOf (pid, false))
            return fail ("the application ended before showing a window, status " + std::to_string (*status));

        if (Clock::now() > deadline)
            return abandon ("no window within 30 s");

        window = findApplicationWindow (display);
    }

    for (const auto until = Clock::now() + shownFor; Clock::now() < until; std::this_thread::sleep_for (pollInterval))
        if (const auto status = exitStatusOf (pid, false))
            return fail ("the application ended while its window was up, status " + std::to_string (*status));

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    const auto title = titleOf (display, window);
    std::printf ("standalone check: window \"%s\", %d x %d\n", title.c_str(), attributes.width, attributes.height);

    if (attributes.map_state != IsViewable)
        return abandon ("the window was hidden");

    if (attributes.width < editorWidth || attributes.height < editorHeight)
        return abandon ("the window is smaller than the editor");

    if (title.find (noDeviceNotice) == std::string::npos)
        return abandon ("the window does not say that no audio device is open");

    requestClose (display, window);

    for (const auto deadline = Clock::now() + quitTimeout;; std::this_thread::sleep_for (pollInterval))
    {
        if (const auto status = exitStatusOf (pid, false))
        {
            XCloseDisplay (display);

            if (*status != 0)
                return fail ("the application quit with status " + std::to_string (*status));

            std::printf ("standalone check: closed on request, exit status 0\n");
            return 0;
        }

        if (Clock::now() > deadline)
            return abandon ("the application did not quit within 60 s of the close request");
    }
}
