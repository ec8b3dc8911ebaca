// Deleting a preset on Windows, in-process, with the library the module is built from: the file goes to the
// recycle bin, or it stays where it was, byte for byte, with a reason the presets page shows. Never is it deleted
// for good. The shell's answers that matter cannot be arranged on a test machine (a network share, a drive whose
// recycle bin is switched off), and wine's shell recycles nothing (its file operation answers E_NOTIMPL to every
// call): a stand-in for the shell's file operation plays them, doing what the shell's documentation says the
// shell does. The last check hands an ordinary temporary file to the system's own shell.
//
// Usage: vantaro_windows_recycle_test. Prints every failed check and exits with 1 when there was one.

#include "editor/pages/PresetsPage.h"
#include "params/StateIds.h"
#include "platform/Platform.h"
#include "presets/PresetManager.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/windows/TestHost.h"

#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <functional>
#include <string>
#include <thread>

namespace
{
    using TestHost::expect;

    std::string text (const juce::String& s) { return s.toStdString(); }

    //==============================================================================
    // What the stand-in shell is told to meet.
    struct Drive
    {
        bool binTakesIt = true;       // false: a network share, a drive whose recycle bin is off or too small
        HRESULT error = S_OK;         // the delete itself fails (the file is in use, access is denied)
        bool ignoresRefusal = false;  // a shell that deletes for good whatever its sink answers
    };

    // What the stand-in saw of the caller.
    struct Seen
    {
        bool performed = false;
        bool inSingleThreadedApartment = false;
    };

    // One delete, as the shell's copy engine performs it: before the delete it tells the sink whether the item
    // will be recycled (TSF_DELETE_RECYCLE_IF_POSSIBLE, set only when recycling was asked for and the drive's bin
    // takes it); a failure from the sink cancels the operation. An error stops it under FOFX_EARLYFAILURE and is
    // otherwise skipped, leaving only the "aborted" flag. A recycled file moves into the test's bin folder; one
    // that is not recycled is deleted for good.
    class StandInShell final : public IFileOperation
    {
    public:
        StandInShell (Drive d, juce::File binFolder, Seen& s) : drive (d), bin (std::move (binFolder)), seen (s) {}

        HRESULT STDMETHODCALLTYPE SetOperationFlags (DWORD f) override              { flags = f; return S_OK; }
        HRESULT STDMETHODCALLTYPE Advise (IFileOperationProgressSink* s, DWORD* cookie) override
        {
            s->AddRef();
            sink = s;
            *cookie = 1;
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE Unadvise (DWORD) override
        {
            if (sink != nullptr)
                sink->Release();

            sink = nullptr;
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE DeleteItem (IShellItem* i, IFileOperationProgressSink*) override
        {
            LPWSTR path = nullptr;

            if (FAILED (i->GetDisplayName (SIGDN_FILESYSPATH, &path)))
                return E_INVALIDARG;

            item = i;
            file = juce::File (juce::String (path));
            CoTaskMemFree (path);
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE PerformOperations() override
        {
            seen.performed = true;
            APTTYPE type {};
            APTTYPEQUALIFIER qualifier {};
            seen.inSingleThreadedApartment = SUCCEEDED (CoGetApartmentType (&type, &qualifier))
                                             && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);

            if (sink == nullptr || item == nullptr)
                return E_UNEXPECTED;

            const auto recycles = drive.binTakesIt && (flags & (FOFX_RECYCLEONDELETE | FOF_ALLOWUNDO)) != 0;
            sink->StartOperations();
            const auto answer = sink->PreDeleteItem (recycles ? (DWORD) TSF_DELETE_RECYCLE_IF_POSSIBLE : 0, item);

            if (FAILED (answer) && ! drive.ignoresRefusal)
            {
                aborted = TRUE;
                sink->FinishOperations (answer);
                return answer;
            }

            if (FAILED (drive.error))
            {
                sink->PostDeleteItem (0, item, drive.error, nullptr);
                sink->FinishOperations (drive.error);

                if ((flags & FOFX_EARLYFAILURE) != 0)
                    return drive.error;

                aborted = TRUE;
                return S_OK;
            }

            if (recycles)
            {
                const auto target = bin.getChildFile (file.getFileName());
                const auto moved = file.moveFileTo (target);
                sink->PostDeleteItem ((DWORD) TSF_DELETE_RECYCLE_IF_POSSIBLE, item, moved ? S_OK : E_FAIL, nullptr);
            }
            else
            {
                const auto deleted = file.deleteFile();
                sink->PostDeleteItem (0, item, deleted ? S_OK : E_FAIL, nullptr);
            }

            sink->FinishOperations (S_OK);
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE GetAnyOperationsAborted (BOOL* result) override   { *result = aborted; return S_OK; }

        HRESULT STDMETHODCALLTYPE QueryInterface (REFIID id, void** result) override
        {
            if (IsEqualIID (id, IID_IUnknown) || IsEqualIID (id, IID_IFileOperation))
            {
                *result = static_cast<IFileOperation*> (this);
                AddRef();
                return S_OK;
            }

            *result = nullptr;
            return E_NOINTERFACE;
        }

        ULONG STDMETHODCALLTYPE AddRef() override   { return (ULONG) ++references; }

        ULONG STDMETHODCALLTYPE Release() override
        {
            const auto left = --references;

            if (left == 0)
                delete this;

            return (ULONG) left;
        }

        // What a delete does not use.
        HRESULT STDMETHODCALLTYPE SetProgressMessage (LPCWSTR) override                                   { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetProgressDialog (IOperationsProgressDialog*) override                 { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetProperties (IPropertyChangeArray*) override                          { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetOwnerWindow (HWND) override                                          { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE ApplyPropertiesToItem (IShellItem*) override                            { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE ApplyPropertiesToItems (IUnknown*) override                             { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE RenameItem (IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE RenameItems (IUnknown*, LPCWSTR) override                               { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE MoveItem (IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE MoveItems (IUnknown*, IShellItem*) override                             { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE CopyItem (IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE CopyItems (IUnknown*, IShellItem*) override                             { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE DeleteItems (IUnknown*) override                                        { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE NewItem (IShellItem*, DWORD, LPCWSTR, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }

    private:
        ~StandInShell()
        {
            Unadvise (0);
        }

        Drive drive;
        juce::File bin;
        Seen& seen;
        DWORD flags = 0;
        IFileOperationProgressSink* sink = nullptr;
        IShellItem* item = nullptr;   // the caller's, alive through PerformOperations
        juce::File file;
        BOOL aborted = FALSE;
        ULONG references = 1;
    };

    // Puts the stand-in in place of the shell while alive.
    struct ScopedStandInShell
    {
        ScopedStandInShell (Drive drive, const juce::File& bin, Seen& seen)
        {
            platform::setFileOperationSource ([=, &seen]() -> IFileOperation* { return new StandInShell (drive, bin, seen); });
        }

        ~ScopedStandInShell() { platform::setFileOperationSource ({}); }

        ScopedStandInShell (const ScopedStandInShell&) = delete;
        ScopedStandInShell& operator= (const ScopedStandInShell&) = delete;
    };

    //==============================================================================
    // Every byte value, then text that needs UTF-8: a file that comes back altered in any way shows it.
    juce::MemoryBlock distinctiveContent()
    {
        juce::MemoryBlock bytes;

        for (int i = 0; i < 256; ++i)
        {
            const auto byte = (juce::uint8) i;
            bytes.append (&byte, 1);
        }

        const juce::String tail (juce::CharPointer_UTF8 ("<preset name=\"Glass \xc3\xbc\"/>"));
        bytes.append (tail.toRawUTF8(), tail.getNumBytesAsUTF8());
        return bytes;
    }

    struct Folders
    {
        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vantaro-recycle-", {}, false);
        juce::File bin = root.getChildFile ("stand-in bin");
        juce::File presets = root.getChildFile ("presets");

        // A folder and a name that must survive the trip through the shell's parsing unchanged.
        juce::File source = root.getChildFile (juce::String (juce::CharPointer_UTF8 ("sub folder \xc3\xbc")));

        Folders()
        {
            for (const auto& f : { root, bin, presets, source })
                expect (f.createDirectory().wasOk(), "a test folder can be made: " + text (f.getFullPathName()));
        }

        ~Folders() { root.deleteRecursively(); }

        Folders (const Folders&) = delete;
        Folders& operator= (const Folders&) = delete;

        juce::File freshFile() const
        {
            const auto file = source.getChildFile (juce::String (juce::CharPointer_UTF8 ("Glass \xc3\xbc.vantaro")));
            file.deleteFile();
            const auto content = distinctiveContent();
            expect (file.replaceWithData (content.getData(), content.getSize()), "the test file is written");
            return file;
        }

        bool binIsEmpty() const { return bin.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0; }
        void emptyBin() const   { for (const auto& f : bin.findChildFiles (juce::File::findFiles, false)) f.deleteFile(); }
    };

    bool holdsDistinctiveContent (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        return file.existsAsFile() && file.loadFileAsData (bytes) && bytes == distinctiveContent();
    }

    //==============================================================================
    // Recycled only where the shell says it will be; everywhere else the file stays, and the reason says why.
    void checkWhatEachDriveDoes (const Folders& folders)
    {
        struct Case
        {
            const char* what;
            Drive drive;
            bool recycled;
            const char* reason;
        };

        const Case cases[] = {
            { "a drive whose recycle bin takes it", {}, true, "" },
            { "a network share, or a drive whose recycle bin is off", { false, S_OK, false }, false,
              "the recycle bin cannot take files from this drive" },
            { "the file is in use", { true, HRESULT_FROM_WIN32 (ERROR_SHARING_VIOLATION), false }, false,
              "it could not be moved to the recycle bin (error 0x80070020)" },
            { "access is denied", { true, E_ACCESSDENIED, false }, false,
              "it could not be moved to the recycle bin (error 0x80070005)" },
            // The file is lost there, whatever we do; what we report must not be a recycling.
            { "a shell that deletes for good although it was refused", { false, S_OK, true }, false,
              "the system deleted it instead of recycling it" },
        };

        for (const auto& c : cases)
        {
            const std::string what = c.what;
            const auto file = folders.freshFile();
            Seen seen;
            juce::Result result = juce::Result::ok();

            {
                const ScopedStandInShell shell (c.drive, folders.bin, seen);
                result = platform::moveToTrash (file);
            }

            expect (seen.performed, what + ": the shell was asked");
            expect (seen.inSingleThreadedApartment, what + ": the shell ran in a single-threaded apartment");
            expect (result.wasOk() == c.recycled, what + ": " + (c.recycled ? "recycled" : "refused")
                                                    + " (" + text (result.getErrorMessage()) + ")");
            expect (result.getErrorMessage() == c.reason, what + ": the reason is \"" + text (result.getErrorMessage())
                                                             + "\", expected \"" + c.reason + "\"");

            if (c.recycled)
            {
                expect (! file.exists(), what + ": gone from its folder");
                expect (holdsDistinctiveContent (folders.bin.getChildFile (file.getFileName())), what + ": in the bin, byte for byte");
            }
            else if (! c.drive.ignoresRefusal)
            {
                expect (holdsDistinctiveContent (file), what + ": still where it was, byte for byte");
                expect (folders.binIsEmpty(), what + ": nothing in the bin");
            }

            folders.emptyBin();
        }

        // A file that is not there is never handed to the shell.
        Seen seen;
        const ScopedStandInShell shell ({}, folders.bin, seen);
        const auto missing = platform::moveToTrash (folders.source.getChildFile ("missing.vantaro"));
        expect (missing.failed() && missing.getErrorMessage() == "the file is gone", "a missing file: " + text (missing.getErrorMessage()));
        expect (! seen.performed, "a missing file: the shell was not asked");
    }

    //==============================================================================
    // The host's GUI thread may be in any apartment, or none: the delete works from each, always in a
    // single-threaded apartment, and the thread is left in the apartment it was in.
    void checkTheCallersApartment (const Folders& folders)
    {
        struct Case
        {
            const char* what;
            bool initialise;
            DWORD model;
        };

        const Case cases[] = {
            { "a thread without COM", false, 0 },
            { "a single-threaded apartment", true, COINIT_APARTMENTTHREADED },
            { "a multithreaded apartment", true, COINIT_MULTITHREADED },
        };

        for (const auto& c : cases)
        {
            const std::string what = c.what;
            const auto file = folders.freshFile();
            Seen seen;
            bool recycled = false, leftAsItWas = false;

            {
                const ScopedStandInShell shell ({}, folders.bin, seen);

                std::thread caller ([&]
                {
                    if (c.initialise && FAILED (CoInitializeEx (nullptr, c.model)))
                        return;

                    recycled = platform::moveToTrash (file).wasOk();

                    // Joining again answers S_FALSE while the thread is still in its apartment of that model, and
                    // S_OK when it was left with none. Each success is balanced.
                    const auto again = CoInitializeEx (nullptr, c.initialise ? c.model : (DWORD) COINIT_APARTMENTTHREADED);
                    leftAsItWas = again == (c.initialise ? S_FALSE : S_OK);

                    if (SUCCEEDED (again))
                        CoUninitialize();

                    if (c.initialise)
                        CoUninitialize();
                });

                caller.join();
            }

            expect (recycled, what + ": recycled");
            expect (seen.inSingleThreadedApartment, what + ": the shell ran in a single-threaded apartment");
            expect (leftAsItWas, what + ": the caller's thread is left in the apartment it was in");
            folders.emptyBin();
        }
    }

    //==============================================================================
    // The presets page says why a delete was refused, and the preset stays listed, current and unchanged.
    void checkThePresetsPage (const Folders& folders)
    {
        for (const auto* name : { "Dust", "Glass" })
            expect (PresetManager::writePresetFile (folders.presets.getChildFile (juce::String (name) + ".vantaro"),
                                                    juce::ValueTree (StateIds::parameters), false),
                    std::string ("the user preset is written: ") + name);

        const auto glassFile = folders.presets.getChildFile ("Glass.vantaro");
        const auto glassBefore = glassFile.loadFileAsString();

        VantaroAudioProcessor processor;
        auto& library = processor.presetManager;
        PresetsPage page (library);

        library.loadPreset (library.indexOf ("Glass"));
        expect (library.getCurrentIndex() == library.indexOf ("Glass") && library.indexOf ("Glass") >= 0, "Glass is current");

        Seen seen;

        {
            const ScopedStandInShell networkShare ({ false, S_OK, false }, folders.bin, seen);
            page.getDeleteButton().onClick();
        }

        expect (seen.performed, "the page asked the shell");
        expect (page.getStatusText() == "delete failed (the recycle bin cannot take files from this drive): nothing changed",
                "the page says why: \"" + text (page.getStatusText()) + "\"");
        expect (library.indexOf ("Glass") >= 0, "Glass is still listed");
        expect (library.getCurrentIndex() == library.indexOf ("Glass"), "and still current");
        expect (glassFile.loadFileAsString() == glassBefore && glassBefore.isNotEmpty(), "its file is unchanged");
        expect (folders.binIsEmpty(), "nothing in the bin");

        {
            const ScopedStandInShell recyclingDrive ({}, folders.bin, seen);
            page.getDeleteButton().onClick();
        }

        expect (library.indexOf ("Glass") < 0, "where the bin takes it, Glass is deleted: \"" + text (page.getStatusText()) + "\"");
        expect (! glassFile.exists(), "its file left the preset folder");
        expect (folders.bin.getChildFile ("Glass.vantaro").loadFileAsString() == glassBefore, "into the bin, unchanged");
        folders.emptyBin();
    }

    //==============================================================================
    // The system's own shell, on an ordinary temporary file. Windows recycles it. Wine's shell (8.0) cannot: its
    // file operation answers E_NOTIMPL to every call, so the delete is refused and the file stays. Under either,
    // the file is never lost: it is in the recycle bin, or where it was.
    void checkTheSystemsShell (const Folders& folders)
    {
        const auto underWine = GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
        const auto file = folders.freshFile();
        const auto folderPath = file.getParentDirectory().getFullPathName();

        SHQUERYRBINFO before {}, after {};
        before.cbSize = after.cbSize = sizeof (SHQUERYRBINFO);
        const auto countedBefore = SUCCEEDED (SHQueryRecycleBinW (folderPath.toWideCharPointer(), &before));

        const auto result = platform::moveToTrash (file);
        const auto countedAfter = SUCCEEDED (SHQueryRecycleBinW (folderPath.toWideCharPointer(), &after));

        std::printf ("the system's shell (%s): %s\n", underWine ? "wine" : "Windows",
                     result.wasOk() ? "recycled" : ("refused: " + text (result.getErrorMessage())).c_str());

        if (result.wasOk())
        {
            expect (! file.exists(), "recycled by the system: gone from its folder");
            expect (countedBefore && countedAfter && after.i64NumItems == before.i64NumItems + 1,
                    "recycled by the system: one more item in the recycle bin");
        }
        else
        {
            expect (holdsDistinctiveContent (file), "refused by the system: still where it was, byte for byte");
            expect (result.getErrorMessage().isNotEmpty(), "refused by the system: with a reason");
            expect (underWine, "only wine's shell refuses an ordinary temporary file");
        }
    }
}

//==============================================================================
int main()
{
    {
        // The presets page is a component; the processor reads the preset folder the variable names.
        const juce::ScopedJuceInitialiser_GUI framework;
        const Folders folders;
        SetEnvironmentVariableW (L"VANTARO_PRESET_DIR", folders.presets.getFullPathName().toWideCharPointer());

        checkWhatEachDriveDoes (folders);
        checkTheCallersApartment (folders);
        checkThePresetsPage (folders);
        checkTheSystemsShell (folders);

        SetEnvironmentVariableW (L"VANTARO_PRESET_DIR", nullptr);
    }

    std::printf ("Windows recycle bin test: %d checks, %d failed\n", TestHost::checks, TestHost::failures);
    return TestHost::failures == 0 ? 0 : 1;
}
