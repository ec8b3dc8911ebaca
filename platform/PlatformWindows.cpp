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

    bool openFolder (const juce::File& folder)
    {
        // "explore" only ever opens folders; the check first keeps a program or document from being handed over.
        if (! folder.isDirectory())
            return false;

        const auto result = ShellExecuteW (nullptr, L"explore", folder.getFullPathName().toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR> (result) > 32;
    }

    bool moveToTrash (const juce::File& file)
    {
        // The framework sends it to the recycle bin with undo allowed.
        return file.moveToTrash() && ! file.exists();
    }
}

#endif
