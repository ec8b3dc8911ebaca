#include "platform/Platform.h"

#if ! JUCE_WINDOWS

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
#endif

namespace
{
    // Joined by hand: juce::File::getChildFile reads a name starting with "~" as the home folder.
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
    }

    juce::File absoluteFolderFromVariable (const char* name)
    {
        // Desktops ignore a relative path in these variables, and so do we.
        const auto value = platform::getEnvironmentVariable (name);
        return value.startsWithChar ('/') ? juce::File (value) : juce::File();
    }

    //==============================================================================
    // The freedesktop.org trash: $XDG_DATA_HOME/Trash, with ~/.local/share as the default data home.
    juce::File homeTrash()
    {
        if (const auto dataHome = absoluteFolderFromVariable ("XDG_DATA_HOME"); dataHome != juce::File())
            return dataHome.getChildFile ("Trash");

        if (const auto home = absoluteFolderFromVariable ("HOME"); home != juce::File())
            return home.getChildFile (".local").getChildFile ("share").getChildFile ("Trash");

        return {};
    }

    // Folders the trash needs are the user's alone: nobody else may read what was deleted.
    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        if (folder.exists() || folder.getParentDirectory() == folder || ! makePrivateFolder (folder.getParentDirectory()))
            return false;

        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    bool onSameDevice (const juce::File& a, const juce::File& b)
    {
        struct stat infoA {}, infoB {};
        return ::stat (a.getFullPathName().toRawUTF8(), &infoA) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &infoB) == 0
               && infoA.st_dev == infoB.st_dev;
    }

    // The path's bytes escaped as in URLs (RFC 2396): only the unreserved characters and the separators stay.
    juce::String percentEncodedPath (const juce::String& path)
    {
        static const juce::String unreservedMarks ("-_.!~*'()/");
        juce::String encoded;

        for (auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto byte = (unsigned char) *p;
            const auto isPlain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                                 || unreservedMarks.containsChar ((juce::juce_wchar) byte);

            if (isPlain)
                encoded += juce::String::charToString ((juce::juce_wchar) byte);
            else
                encoded += "%" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
        }

        return encoded;
    }

    juce::String localDeletionDate()
    {
        const auto now = std::time (nullptr);
        std::tm local {};
        char text[32] = {};

        if (::localtime_r (&now, &local) == nullptr || std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local) == 0)
            return {};

        return text;
    }

    bool writeAll (int fd, const juce::String& text)
    {
        const auto* data = text.toRawUTF8();
        auto remaining = text.getNumBytesAsUTF8();

        while (remaining > 0)
        {
            const auto written = ::write (fd, data, remaining);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            remaining -= (size_t) written;
        }

        return true;
    }

    bool pathIsFree (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 && errno == ENOENT;
    }

    // The name inside the trash: the file's own, or "name.2.ext", "name.3.ext"... when that is taken.
    juce::String trashedName (const juce::File& file, int attempt)
    {
        if (attempt == 1)
            return file.getFileName();

        return file.getFileNameWithoutExtension() + "." + juce::String (attempt) + file.getFileExtension();
    }

    //==============================================================================
    juce::File findProgramOnPath (const juce::String& program)
    {
        for (const auto& folder : juce::StringArray::fromTokens (platform::getEnvironmentVariable ("PATH"), ":", {}))
        {
            if (! folder.startsWithChar ('/'))
                continue;

            const auto candidate = childOf (juce::File (folder), program);

            if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }

        return {};
    }

   #if ! JUCE_MAC
    // How long the folder opener's answer is awaited, away from the caller. Desktop openers hand the folder to the
    // file browser and return within a fraction of this; a generic one may keep running as long as the browser it
    // started, and a run still going by then has found something to show the folder with.
    constexpr int openerAnswerMs = 1500;
    constexpr int openerPollMs = 20;
    constexpr int stillRunning = 0;
    constexpr int couldNotStart = 127;

    // Starts program with one argument, fully detached, and returns at once with the read end of a pipe on which
    // one byte will arrive: the program's exit status, or 0 when it is still running after openerAnswerMs. -1
    // when nothing could be started. A watcher process, orphaned at once so that it never lingers as a child of
    // the host, runs and awaits the program and writes the byte. Everything the children do after fork is
    // async-signal-safe: the host may be running other threads.
    int startDetached (const juce::File& program, const juce::String& argument)
    {
        const auto programPath = program.getFullPathName();
        const juce::String name = program.getFileName();
        char* const argv[] = { const_cast<char*> (name.toRawUTF8()), const_cast<char*> (argument.toRawUTF8()), nullptr };
        const auto* path = programPath.toRawUTF8();

        // Close-on-exec, so that neither the program nor anything the host starts meanwhile holds the write end
        // open past the watcher.
        int answer[2] = { -1, -1 };

        if (::pipe2 (answer, O_CLOEXEC) != 0)
            return -1;

        const auto middle = ::fork();

        if (middle < 0)
        {
            ::close (answer[0]);
            ::close (answer[1]);
            return -1;
        }

        if (middle == 0)
        {
            ::setsid();

            if (::fork() != 0)
                ::_exit (0);   // the watcher, if it started, now belongs to the system

            ::close (answer[0]);
            const auto opener = ::fork();
            unsigned char status = couldNotStart;

            if (opener == 0)
            {
                if (const auto devNull = ::open ("/dev/null", O_RDWR); devNull >= 0)
                {
                    for (const auto stream : { 0, 1, 2 })
                        ::dup2 (devNull, stream);

                    if (devNull > 2)
                        ::close (devNull);
                }

                ::execv (path, argv);
                ::_exit (couldNotStart);
            }

            if (opener > 0)
            {
                status = stillRunning;

                for (int waited = 0; waited < openerAnswerMs; waited += openerPollMs)
                {
                    int exitStatus = 0;

                    if (::waitpid (opener, &exitStatus, WNOHANG) == opener)
                    {
                        status = (unsigned char) (WIFEXITED (exitStatus) ? WEXITSTATUS (exitStatus) : couldNotStart);
                        break;
                    }

                    const struct timespec pause { 0, openerPollMs * 1000000L };
                    ::nanosleep (&pause, nullptr);
                }
            }

            while (::write (answer[1], &status, 1) < 0 && errno == EINTR) {}
            ::_exit (0);
        }

        ::close (answer[1]);

        // The middle process exits as soon as it has forked.
        while (::waitpid (middle, nullptr, 0) < 0 && errno == EINTR) {}

        ::fcntl (answer[0], F_SETFL, ::fcntl (answer[0], F_GETFL) | O_NONBLOCK);
        return answer[0];
    }

    juce::Result failureFor (int status)
    {
        if (status == couldNotStart)
            return juce::Result::fail ("the file opener could not be started");

        return juce::Result::fail ("the file opener failed (" + juce::String (status) + ")");
    }

    // The message loop calls back when the answer (or the end of the pipe) arrives; nothing waits for it.
    void awaitAnswer (int fd, std::function<void (juce::Result)> onFailure)
    {
        juce::LinuxEventLoop::registerFdCallback (fd, [onFailure = std::move (onFailure)] (int readable)
        {
            unsigned char status = stillRunning;
            const auto got = ::read (readable, &status, 1);

            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;

            juce::LinuxEventLoop::unregisterFdCallback (readable);
            ::close (readable);

            // No byte (the watcher died) tells nothing: the folder may well be open.
            if (got == 1 && status != stillRunning && onFailure)
                onFailure (failureFor (status));
        });
    }
   #endif
}

namespace platform
{
    juce::String getEnvironmentVariable (const juce::String& name)
    {
        if (const auto* value = std::getenv (name.toRawUTF8()))
            return juce::String::fromUTF8 (value);

        return {};
    }

    juce::File getRoamingAppDataFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    bool openInDefaultBrowser (const juce::String& address)
    {
        return juce::URL (address).launchInDefaultBrowser();
    }

    juce::Result openFolder (const juce::File& folder, std::function<void (juce::Result)> onLateFailure)
    {
        // The framework would run an executable file, or open a document in its application.
        if (! folder.isDirectory())
            return juce::Result::fail ("not a folder");

       #if JUCE_MAC
        juce::ignoreUnused (onLateFailure);
        return folder.startAsProcess() ? juce::Result::ok() : juce::Result::fail ("the system refused");
       #else
        // The framework's opener reports success once a shell has started, whatever became of the command, and
        // escapes spaces in a way that breaks quoted paths: the desktop's opener is run directly instead.
        const auto opener = findProgramOnPath ("xdg-open");

        if (opener == juce::File())
            return juce::Result::fail ("no file opener (xdg-open) on this system");

        const auto answer = startDetached (opener, folder.getFullPathName());

        if (answer < 0)
            return failureFor (couldNotStart);

        awaitAnswer (answer, std::move (onLateFailure));
        return juce::Result::ok();
       #endif
    }

    juce::Result moveToTrash (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        struct stat fileInfo {};

        if (! path.startsWithChar ('/') || ::lstat (path.toRawUTF8(), &fileInfo) != 0)
            return juce::Result::fail ("the file is gone");

       #if JUCE_MAC
        return file.moveToTrash() && ! file.exists() ? juce::Result::ok() : juce::Result::fail ("the system refused");
       #else
        const auto trash = homeTrash();

        if (trash == juce::File())
            return juce::Result::fail ("no trash (no home folder)");

        const auto files = trash.getChildFile ("files");
        const auto infos = trash.getChildFile ("info");

        if (! makePrivateFolder (files) || ! makePrivateFolder (infos))
            return juce::Result::fail ("no trash folder could be made");

        // A move between devices would be a copy that the trash could not undo in place; desktops'
        // per-device trash folders are not used, so a file elsewhere stays where it is.
        if (! onSameDevice (file.getParentDirectory(), files))
            return juce::Result::fail ("the trash is on another drive");

        const auto entry = "[Trash Info]\nPath=" + percentEncodedPath (path) + "\nDeletionDate=" + localDeletionDate() + "\n";

        for (int attempt = 1; attempt <= 1000; ++attempt)
        {
            const auto name = trashedName (file, attempt);
            const auto infoFile = childOf (infos, name + ".trashinfo");
            const auto target = childOf (files, name);

            // The info entry is created first and exclusively: that is how a name is claimed in the trash,
            // against other programs trashing at the same moment.
            const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;

                return juce::Result::fail ("the trash cannot be written");
            }

            const auto written = writeAll (fd, entry);
            const auto closed = ::close (fd) == 0;
            const auto targetFree = pathIsFree (target);

            if (written && closed && targetFree && ::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
                return juce::Result::ok();

            ::unlink (infoFile.getFullPathName().toRawUTF8());

            // A file left in the trash without its entry holds the name: take the next one.
            if (written && closed && ! targetFree)
                continue;

            return juce::Result::fail (written && closed ? "it could not be moved to the trash" : "the trash cannot be written");
        }

        return juce::Result::fail ("the trash has no free name");
       #endif
    }

    InstalledFace findInstalledFaceFor (juce::juce_wchar character)
    {
       #if JUCE_LINUX || JUCE_BSD
        if (FcInit() != FcTrue)
            return {};

        auto* wanted = FcCharSetCreate();
        auto* pattern = FcPatternCreate();
        InstalledFace face;

        if (wanted != nullptr && pattern != nullptr)
        {
            FcCharSetAddChar (wanted, (FcChar32) character);
            FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
            FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
            FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
            FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute (pattern);

            auto result = FcResultNoMatch;

            // The best match is returned even when it lacks the character: its own character set decides.
            if (auto* match = FcFontMatch (nullptr, pattern, &result))
            {
                FcCharSet* covered = nullptr;
                FcChar8* name = nullptr;
                FcChar8* path = nullptr;

                if (FcPatternGetCharSet (match, FC_CHARSET, 0, &covered) == FcResultMatch
                    && FcCharSetHasChar (covered, (FcChar32) character) == FcTrue
                    && FcPatternGetString (match, FC_FAMILY, 0, &name) == FcResultMatch
                    && FcPatternGetString (match, FC_FILE, 0, &path) == FcResultMatch
                    && path[0] == '/')
                {
                    face.family = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));
                    face.file = juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (path)));
                }

                FcPatternDestroy (match);
            }
        }

        if (pattern != nullptr)
            FcPatternDestroy (pattern);

        if (wanted != nullptr)
            FcCharSetDestroy (wanted);

        return face;
       #else
        juce::ignoreUnused (character);
        return {};
       #endif
    }
}

#endif
