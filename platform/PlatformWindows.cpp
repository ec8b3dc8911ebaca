#include "platform/Platform.h"

#if JUCE_WINDOWS

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <thread>
#include <vector>

namespace platform
{
    juce::String getEnvironmentVariable (const juce::String& name)
    {
        const auto wideName = name.toWideCharPointer();
        const auto required = GetEnvironmentVariableW (wideName, nullptr, 0);

        if (required == 0)
            return {};

        std::vector<wchar_t> buffer (required + 1, L'\0');
        const auto written = GetEnvironmentVariableW (wideName, buffer.data(), (DWORD) buffer.size());

        if (written == 0 || written >= buffer.size())
            return {};

        return juce::String (buffer.data(), (size_t) written);
    }

    juce::File getRoamingAppDataFolder()
    {
        wchar_t path[MAX_PATH + 256] = {};

        if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
            return juce::File (juce::String (path));

        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    bool openInDefaultBrowser (const juce::String& address)
    {
        // ShellExecuteW reports success as a value above 32, the way 16-bit Windows did.
        const auto result = ShellExecuteW (nullptr, L"open", address.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR> (result) > 32;
    }

    juce::Result openFolder (const juce::File& folder, std::function<void (juce::Result)>)
    {
        // Explorer's answer comes back at once: there is never a late one.
        // "explore" only ever opens folders; the check first keeps a program or document from being handed over.
        if (! folder.isDirectory())
            return juce::Result::fail ("not a folder");

        const auto result = ShellExecuteW (nullptr, L"explore", folder.getFullPathName().toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);

        if (reinterpret_cast<INT_PTR> (result) <= 32)
            return juce::Result::fail ("Explorer refused (" + juce::String ((int) reinterpret_cast<INT_PTR> (result)) + ")");

        return juce::Result::ok();
    }

    namespace
    {
        FileOperationSource fileOperationSource;

        const char* const notAvailable = "the recycle bin is not available";

        // Owns one reference to a COM object.
        template <typename Interface>
        class Owned
        {
        public:
            Owned() = default;
            ~Owned()                                { if (object != nullptr) object->Release(); }
            Owned (const Owned&) = delete;
            Owned& operator= (const Owned&) = delete;

            Interface* get() const noexcept         { return object; }
            Interface* operator->() const noexcept  { return object; }
            Interface** receive() noexcept          { return &object; }
            void** receiveAny() noexcept            { return reinterpret_cast<void**> (&object); }

        private:
            Interface* object = nullptr;
        };

        // Before it deletes an item the shell says whether that item will go to the recycle bin: the flag is
        // clear where the bin cannot take it (a network share, a drive whose bin is switched off or too small),
        // and the shell would then delete it for good, silently under FOF_NOERRORUI. Answering that with a
        // failure cancels the whole operation, which leaves the file where it was.
        class RecycleOnlySink final : public IFileOperationProgressSink
        {
        public:
            bool refusedPermanentDelete = false;

            HRESULT STDMETHODCALLTYPE PreDeleteItem (DWORD flags, IShellItem*) override
            {
                if ((flags & (DWORD) TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0)
                    return S_OK;

                refusedPermanentDelete = true;
                return HRESULT_FROM_WIN32 (ERROR_CANCELLED);
            }

            HRESULT STDMETHODCALLTYPE QueryInterface (REFIID id, void** result) override
            {
                if (result == nullptr)
                    return E_POINTER;

                if (IsEqualIID (id, IID_IUnknown) || IsEqualIID (id, IID_IFileOperationProgressSink))
                {
                    *result = static_cast<IFileOperationProgressSink*> (this);
                    AddRef();
                    return S_OK;
                }

                *result = nullptr;
                return E_NOINTERFACE;
            }

            ULONG STDMETHODCALLTYPE AddRef() override   { return (ULONG) InterlockedIncrement (&references); }

            ULONG STDMETHODCALLTYPE Release() override
            {
                const auto left = InterlockedDecrement (&references);

                if (left == 0)
                    delete this;

                return (ULONG) left;
            }

            // Nothing else the shell reports changes what happens.
            HRESULT STDMETHODCALLTYPE StartOperations() override                                 { return S_OK; }
            HRESULT STDMETHODCALLTYPE FinishOperations (HRESULT) override                        { return S_OK; }
            HRESULT STDMETHODCALLTYPE PreRenameItem (DWORD, IShellItem*, LPCWSTR) override       { return S_OK; }
            HRESULT STDMETHODCALLTYPE PostRenameItem (DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override   { return S_OK; }
            HRESULT STDMETHODCALLTYPE PreMoveItem (DWORD, IShellItem*, IShellItem*, LPCWSTR) override               { return S_OK; }
            HRESULT STDMETHODCALLTYPE PostMoveItem (DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override   { return S_OK; }
            HRESULT STDMETHODCALLTYPE PreCopyItem (DWORD, IShellItem*, IShellItem*, LPCWSTR) override               { return S_OK; }
            HRESULT STDMETHODCALLTYPE PostCopyItem (DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override   { return S_OK; }
            HRESULT STDMETHODCALLTYPE PostDeleteItem (DWORD, IShellItem*, HRESULT, IShellItem*) override           { return S_OK; }
            HRESULT STDMETHODCALLTYPE PreNewItem (DWORD, IShellItem*, LPCWSTR) override          { return S_OK; }
            HRESULT STDMETHODCALLTYPE PostNewItem (DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override { return S_OK; }
            HRESULT STDMETHODCALLTYPE UpdateProgress (UINT, UINT) override                       { return S_OK; }
            HRESULT STDMETHODCALLTYPE ResetTimer() override                                      { return S_OK; }
            HRESULT STDMETHODCALLTYPE PauseTimer() override                                      { return S_OK; }
            HRESULT STDMETHODCALLTYPE ResumeTimer() override                                     { return S_OK; }

        private:
            ~RecycleOnlySink() = default;

            LONG references = 1;
        };

        juce::String errorCode (HRESULT result)
        {
            return "error 0x" + juce::String::toHexString ((int) result).paddedLeft ('0', 8);
        }

        // One delete through the shell's file operation, in a single-threaded apartment.
        juce::Result recycle (const juce::File& file)
        {
            const auto unavailable = juce::Result::fail (notAvailable);
            Owned<IFileOperation> operation;

            if (fileOperationSource)
                *operation.receive() = fileOperationSource();
            else if (FAILED (CoCreateInstance (CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation, operation.receiveAny())))
                return unavailable;

            if (operation.get() == nullptr)
                return unavailable;

            // Into the recycle bin (FOF_ALLOWUNDO before Windows 8), with no dialog of any kind: the presets page
            // says what happened. Early failure: an error stops the operation instead of being skipped over.
            constexpr DWORD flags = FOFX_RECYCLEONDELETE | FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT
                                  | FOF_NOERRORUI | FOFX_EARLYFAILURE;

            if (FAILED (operation->SetOperationFlags (flags)))
                return unavailable;

            Owned<IShellItem> item;

            if (FAILED (SHCreateItemFromParsingName (file.getFullPathName().toWideCharPointer(), nullptr, IID_IShellItem, item.receiveAny())))
                return juce::Result::fail ("the file is gone");

            auto* sink = new RecycleOnlySink();
            DWORD cookie = 0;
            const auto advised = operation->Advise (sink, &cookie);
            auto performed = advised;

            if (SUCCEEDED (advised))
            {
                performed = operation->DeleteItem (item.get(), nullptr);

                if (SUCCEEDED (performed))
                    performed = operation->PerformOperations();
            }

            BOOL aborted = FALSE;

            if (SUCCEEDED (performed) && FAILED (operation->GetAnyOperationsAborted (&aborted)))
                aborted = TRUE;

            if (SUCCEEDED (advised))
                operation->Unadvise (cookie);

            const auto refused = sink->refusedPermanentDelete;
            sink->Release();

            if (refused)
                return juce::Result::fail (file.exists() ? "the recycle bin cannot take files from this drive"
                                                         : "the system deleted it instead of recycling it");

            if (FAILED (advised))
                return unavailable;

            if (FAILED (performed))
                return juce::Result::fail ("it could not be moved to the recycle bin (" + errorCode (performed) + ")");

            if (aborted || file.exists())
                return juce::Result::fail ("it could not be moved to the recycle bin");

            return juce::Result::ok();
        }

        // The shell's file operations want a single-threaded apartment. The caller is the host's GUI thread, which
        // the framework (OleInitialize) or the host has made one already: joining it only counts, and is balanced
        // after. A thread the host made multithreaded cannot change: the work goes to a thread of our own, in an
        // apartment of its own. Nobody else's apartment is ever ended here.
        juce::Result inSingleThreadedApartment (const std::function<juce::Result()>& work)
        {
            constexpr DWORD apartment = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE;
            const auto joined = CoInitializeEx (nullptr, apartment);

            if (SUCCEEDED (joined))
            {
                auto result = work();
                CoUninitialize();
                return result;
            }

            if (joined != RPC_E_CHANGED_MODE)
                return juce::Result::fail (notAvailable);

            auto result = juce::Result::fail (notAvailable);

            std::thread ownApartment ([&]
            {
                if (SUCCEEDED (CoInitializeEx (nullptr, apartment)))
                {
                    result = work();
                    CoUninitialize();
                }
            });

            ownApartment.join();
            return result;
        }
    }

    void setFileOperationSource (FileOperationSource source)
    {
        fileOperationSource = std::move (source);
    }

    juce::Result moveToTrash (const juce::File& file)
    {
        if (! file.exists())
            return juce::Result::fail ("the file is gone");

        // Not the framework's File::moveToTrash: its SHFileOperation deletes for good, and says it succeeded,
        // wherever the recycle bin cannot take the file.
        return inSingleThreadedApartment ([&] { return recycle (file); });
    }

    InstalledFace findInstalledFaceFor (juce::juce_wchar character)
    {
        // GDI answers for one UTF-16 unit only.
        if (character > 0xFFFF)
            return {};

        // Faces every Windows 10 and 11 installation carries, Latin and symbols first, then the CJK faces.
        static const wchar_t* const candidates[] = { L"Segoe UI", L"Microsoft YaHei", L"Yu Gothic", L"Malgun Gothic",
                                                     L"Microsoft JhengHei", L"Nirmala UI", L"Segoe UI Symbol",
                                                     L"Segoe UI Historic", L"Ebrima", L"Gadugi" };
        const auto text = (WCHAR) character;
        auto* dc = CreateCompatibleDC (nullptr);

        if (dc == nullptr)
            return {};

        InstalledFace found;

        for (const auto* candidate : candidates)
        {
            LOGFONTW description {};
            description.lfCharSet = DEFAULT_CHARSET;
            lstrcpynW (description.lfFaceName, candidate, LF_FACESIZE);

            auto* font = CreateFontIndirectW (&description);

            if (font == nullptr)
                continue;

            auto* previous = SelectObject (dc, font);

            // GDI substitutes another face for one that is not installed: only the face asked for counts.
            wchar_t selectedName[LF_FACESIZE] = {};
            WORD glyph = 0xffff;
            const auto isThatFace = GetTextFaceW (dc, LF_FACESIZE, selectedName) > 0 && lstrcmpiW (selectedName, candidate) == 0;
            const auto hasGlyph = GetGlyphIndicesW (dc, &text, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && glyph != 0xffff;

            SelectObject (dc, previous);
            DeleteObject (font);

            if (isThatFace && hasGlyph)
            {
                found.family = juce::String (candidate);
                break;
            }
        }

        DeleteDC (dc);
        return found;
    }
}

#endif
