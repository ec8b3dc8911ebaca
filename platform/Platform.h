#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace juce { class Component; }

#if JUCE_WINDOWS
struct IFileOperation;   // the shell's (shobjidl.h), which only the Windows implementation reads
#endif

// What the product takes from the operating system, behind one small interface: the real Windows calls on
// Windows, the closest native equivalent elsewhere.
namespace platform
{
    // The value of an environment variable, or an empty string when it is unset or empty.
    juce::String getEnvironmentVariable (const juce::String& name);

    // The user's roaming application-data folder (%APPDATA% on Windows; the user's application-data folder,
    // ~/.config on Linux, elsewhere). May not exist yet.
    juce::File getRoamingAppDataFolder();

    // Opens a web address in the user's default browser. Returns false when the system refused.
    bool openInDefaultBrowser (const juce::String& address);

    // Shows a folder in the system's file browser, without waiting for it: the caller is the host's GUI thread.
    // Anything that is not a folder (a program, a document) is never opened or run. Fails at once, with a short
    // reason a user can read, when there is nothing to ask (not a folder, no file browser, no process could be
    // started). Where the file browser answers later (Linux: the desktop's opener runs on its own), a failure it
    // reports is handed to onLateFailure on the message thread, within seconds; success is not reported. The
    // callback may come after its caller is gone: it must check that its target still exists.
    juce::Result openFolder (const juce::File& folder, std::function<void (juce::Result)> onLateFailure);

    // Moves a file to the user's trash (the recycle bin on Windows), from where the desktop can put it back
    // where it was. On Linux that is the freedesktop.org home trash, created when the user has none yet. On
    // Windows it is the shell's recycle bin, and only where the shell says the file will be recycled: a file it
    // would delete for good instead (on a network share, on a drive whose bin is switched off) stays.
    // Fails, with the file where it was and a short reason a user can read, when it could not be moved.
    juce::Result moveToTrash (const juce::File& file);

   #if JUCE_WINDOWS
    // Where moveToTrash takes the shell's file operation from: a new reference to an IFileOperation, or nullptr
    // when there is none. Empty (the default) is the shell's own. Tests put a stand-in here to meet what a network
    // share or a drive without a recycle bin does, on machines that have neither, and where the system's shell
    // cannot recycle at all (wine's). Called on the thread that runs the operation.
    using FileOperationSource = std::function<IFileOperation* ()>;
    void setFileOperationSource (FileOperationSource source);
   #endif

    // An installed face that can draw a character: its family name and, where the system says, the file that
    // holds it. Both empty when none can (or the system cannot say).
    struct InstalledFace
    {
        juce::String family;
        juce::File file;
    };

    InstalledFace findInstalledFaceFor (juce::juce_wchar character);

    // Held by every open editor, made before its window: readies the window system for our windows. On X11 it
    // creates the window-manager atoms the framework would otherwise read as 0 where no window manager runs,
    // and, in a host, keeps X errors on our windows from reaching Xlib's default handler (which ends the host).
    // Nothing elsewhere. Message thread only.
    class EditorWindowSystem
    {
    public:
        EditorWindowSystem();
        ~EditorWindowSystem();

        // A window of ours and the host's window it was embedded in, sizes in the window system's pixels.
        struct Embedding
        {
            int windowWidth = 0, windowHeight = 0, hostBoxWidth = 0, hostBoxHeight = 0;
        };

        // Where the host embedded the component's window: nothing when it is a top-level window, has no window
        // yet, or the system cannot say.
        static std::optional<Embedding> embeddingOf (juce::Component& component);

    private:
        bool installed = false;

        JUCE_DECLARE_NON_COPYABLE (EditorWindowSystem)
    };
}
