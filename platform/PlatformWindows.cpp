#include "platform/Platform.h"

#if JUCE_WINDOWS

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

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

    juce::Result moveToTrash (const juce::File& file)
    {
        if (! file.exists())
            return juce::Result::fail ("the file is gone");

        // The framework sends it to the recycle bin with undo allowed, which keeps where it came from.
        if (! file.moveToTrash() || file.exists())
            return juce::Result::fail ("it could not be moved to the recycle bin");

        return juce::Result::ok();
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
