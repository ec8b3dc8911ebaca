/*
 * Watches the thread of each living ArmedBlock and sorts every watched call by who made it: the
 * guarded function, the rest of its module, or code outside the module. The hook takes a
 * backtrace, compares its addresses with ranges that attributeToFunction looked up beforehand,
 * adds to one of three tallies and may print the stack. The tallies are atomic and shared by all
 * threads, but the ranges are plain data, so they must be set while no block is armed. With no
 * function named, every call counts as a violation.
 */
#include "tests/support/RealtimeGuard.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    // Indexed by WatchedCall, so the order of the enumerators is the order of the counts:
    // allocation 0, free 1, mutexLock 2, fileOpen 3. read passes them on to Tally in that same
    // order.
    struct AtomicTally
    {
        std::atomic<long> counts[4] {};

        RealtimeGuard::Tally read() const noexcept
        {
            return { counts[0].load(), counts[1].load(), counts[2].load(), counts[3].load() };
        }

        // Returns the count before this call, so 0 marks the first of its kind since the last
        // clear; onWatchedCall depends on that.
        long add (WatchedCall kind) noexcept { return counts[(int) kind].fetch_add (1); }

        void clear() noexcept
        {
            for (auto& c : counts)
                c = 0;
        }
    };

    AtomicTally violationTally, moduleWrapperTally, hostWrapperTally;
    std::atomic<long> blocks { 0 }, stacksPrinted { 0 };

    // Enough to see what went wrong without drowning the log when a call repeats every block.
    constexpr long maxPrintedStacks = 8;
    constexpr int maxFrames = 48;

    // Address ranges [begin, end): the executable code of the module holding the guarded function, and the
    // function's own parts. All zero while no function is named; set before any block is armed.
    struct Range
    {
        std::uintptr_t begin = 0, end = 0;
        bool contains (std::uintptr_t a) const noexcept { return a >= begin && a < end; }
    };

    constexpr int maxFunctionParts = 4;
    Range moduleCode;
    Range functionParts[maxFunctionParts];
    int numFunctionParts = 0;

    const char* nameOf (WatchedCall kind) noexcept
    {
        switch (kind)
        {
            case WatchedCall::allocation: return "heap allocation";
            case WatchedCall::free:       return "heap release";
            case WatchedCall::mutexLock:  return "pthread mutex lock";
            case WatchedCall::fileOpen:   return "file open";
        }

        return "?";
    }

    // Writes straight to the descriptor. Stream output could allocate or take a lock, and this
    // runs inside a replaced allocator or lock function.
    void say (const char* text) noexcept
    {
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, text, std::strlen (text));
    }

    bool anyFrameIn (void* const* frames, int numFrames, const Range* ranges, int numRanges) noexcept
    {
        for (int i = 0; i < numFrames; ++i)
            for (int r = 0; r < numRanges; ++r)
                if (ranges[r].contains (reinterpret_cast<std::uintptr_t> (frames[i])))
                    return true;

        return false;
    }

    AtomicTally& tallyFor (void* const* frames, int numFrames) noexcept
    {
        // The function is tested before the module because its code lies inside the module's
        // range: the other way round, its calls would be filed as the wrapper's.
        if (numFunctionParts == 0 || anyFrameIn (frames, numFrames, functionParts, numFunctionParts))
            return violationTally;

        return anyFrameIn (frames, numFrames, &moduleCode, 1) ? moduleWrapperTally : hostWrapperTally;
    }

    // Runs inside the replaced function, with the hook cleared: what it does itself is not seen again.
    void onWatchedCall (WatchedCall kind) noexcept
    {
        void* frames[maxFrames];
        const auto numFrames = backtrace (frames, maxFrames);
        auto& tally = tallyFor (frames, numFrames);
        const auto previous = tally.add (kind);

        if (&tally == &violationTally)
        {
            // The call is already tallied, so only the printing stops. fetch_add returns the old
            // value: 0 to 7 print, and the ninth violation is the first that stays silent.
            if (stacksPrinted.fetch_add (1) >= maxPrintedStacks)
                return;

            say ("\n*** real-time violation: ");
            say (nameOf (kind));
            say (" on the audio thread, beneath the guarded processBlock. Stack:\n");
        }
        else
        {
            // What a wrapper does is reported, not held against the plug-in: its first call of each kind shows
            // where it comes from.
            if (previous != 0)
                return;

            say ("\n--- first ");
            say (nameOf (kind));
            say (&tally == &moduleWrapperTally ? " by the framework's plug-in side, around the guarded processBlock"
                                               : " by the framework's hosting, outside the module");
            say (" (reported, not a violation). Stack:\n");
        }

        // Unlike backtrace_symbols, this form writes to the descriptor without calling malloc.
        backtrace_symbols_fd (frames, numFrames, STDERR_FILENO);
        say (&tally == &violationTally ? "***\n" : "---\n");
    }

    // The unwinder loads itself (dlopen, which allocates and locks) on its first use: have that happen before
    // main, not in the middle of a guarded call.
    [[maybe_unused]] const int unwinderLoaded = []
    {
        void* frames[4];
        return backtrace (frames, 4);
    }();

    // fileName is what to look for; findModule fills in the rest. An empty path afterwards means
    // that no loaded module matched.
    struct ModuleSearch
    {
        const char* fileName = nullptr;
        std::string path;
        std::uintptr_t loadAddress = 0;
        Range code;
    };

    // Called by dl_iterate_phdr for each loaded object: 0 asks for the next one, and 1 ends the
    // search at the first match.
    int findModule (dl_phdr_info* info, size_t, void* context)
    {
        auto& search = *static_cast<ModuleSearch*> (context);
        const auto* slash = info->dlpi_name != nullptr ? std::strrchr (info->dlpi_name, '/') : nullptr;

        // Compares the whole last path component, so "b.so" does not match "/x/ab.so". An object
        // whose name has no slash is passed over.
        if (slash == nullptr || std::strcmp (slash + 1, search.fileName) != 0)
            return 0;

        search.path = info->dlpi_name;
        search.loadAddress = info->dlpi_addr;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
                continue;

            const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            // Several executable segments merge into one range from the lowest start to the
            // highest end: 0x1000 to 0x3000 and 0x5000 to 0x6000 give 0x1000 to 0x6000. A begin of
            // 0 means none was seen yet.
            search.code.begin = search.code.begin == 0 ? begin : std::min (search.code.begin, begin);
            search.code.end = std::max (search.code.end, (std::uintptr_t) (begin + segment.p_memsz));
        }

        return 1;
    }

    // Reads a structure of the file at an offset; false past its end.
    template <typename Structure>
    bool readAt (const std::vector<char>& file, std::uint64_t offset, Structure& result)
    {
        // Subtracting after the first test cannot wrap, whereas offset + sizeof could for a huge
        // offset from a damaged file.
        if (offset > file.size() || file.size() - offset < sizeof (Structure))
            return false;

        // Copied because the offset need not be aligned for the structure.
        std::memcpy (&result, file.data() + offset, sizeof (Structure));
        return true;
    }

    // The function symbols of a 64-bit ELF file whose names start with the prefix, as file addresses. The
    // plug-in's symbols are hidden, so the dynamic linker cannot be asked: the symbol table is read instead.
    std::vector<Range> findFunctionParts (const std::string& path, const char* prefix)
    {
        std::ifstream in (path, std::ios::binary);
        const std::vector<char> file ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        std::vector<Range> parts;
        Elf64_Ehdr header;

        // A file that could not be opened leaves an empty vector and ends here as well, with no
        // parts.
        if (! readAt (file, 0, header) || header.e_ident[EI_CLASS] != ELFCLASS64)
            return parts;

        for (std::uint64_t s = 0; s < header.e_shnum; ++s)
        {
            Elf64_Shdr table, names;

            // For a symbol table, sh_link is the index of the section that holds its strings. A
            // stripped file has no SHT_SYMTAB section, so the result is empty.
            if (! readAt (file, header.e_shoff + s * sizeof (Elf64_Shdr), table) || table.sh_type != SHT_SYMTAB
                || ! readAt (file, header.e_shoff + table.sh_link * sizeof (Elf64_Shdr), names))
                continue;

            for (std::uint64_t k = 0; k < table.sh_size / sizeof (Elf64_Sym); ++k)
            {
                Elf64_Sym symbol;

                if (! readAt (file, table.sh_offset + k * sizeof (Elf64_Sym), symbol))
                    break;

                const auto nameAt = names.sh_offset + symbol.st_name;
                const auto prefixLength = std::strlen (prefix);

                // A size of zero excludes functions that are only imported. The bounds test has to
                // precede strncmp, which would otherwise read past the buffer.
                if (ELF64_ST_TYPE (symbol.st_info) == STT_FUNC && symbol.st_size > 0 && nameAt + prefixLength <= file.size()
                    && std::strncmp (file.data() + nameAt, prefix, prefixLength) == 0)
                    parts.push_back ({ symbol.st_value, symbol.st_value + symbol.st_size });
            }
        }

        return parts;
    }
}

RealtimeGuard::ArmedBlock::ArmedBlock() noexcept
{
    ++blocks;
    setWatchedCallHookForThisThread (onWatchedCall);
}

RealtimeGuard::ArmedBlock::~ArmedBlock() noexcept
{
    // Clears the hook and does not restore an earlier one, so blocks must not nest on a thread:
    // the inner one's end would disarm the outer one.
    setWatchedCallHookForThisThread (nullptr);
}

bool RealtimeGuard::attributeToFunction (const char* sharedObjectFileName, const char* mangledNamePrefix)
{
    // Cleared first, so a null argument or a failed lookup falls back to counting every call as a
    // violation.
    moduleCode = {};
    numFunctionParts = 0;

    if (sharedObjectFileName == nullptr || mangledNamePrefix == nullptr)
        return true;

    ModuleSearch search;
    search.fileName = sharedObjectFileName;
    dl_iterate_phdr (findModule, &search);

    // False tells the caller that no attribution is in force; a null argument returns true because
    // it asks for exactly that.
    if (search.path.empty())
        return false;

    // Symbol values in a shared object are relative to where it is loaded: 0x1200 in a module at
    // 0x7f0000000000 becomes 0x7f0000001200, comparable with a backtrace address.
    for (const auto& part : findFunctionParts (search.path, mangledNamePrefix))
        if (numFunctionParts < maxFunctionParts)
            functionParts[numFunctionParts++] = { search.loadAddress + part.begin, search.loadAddress + part.end };

    moduleCode = search.code;
    return numFunctionParts > 0;
}

long RealtimeGuard::blocksChecked() noexcept           { return blocks.load(); }
RealtimeGuard::Tally RealtimeGuard::violations() noexcept    { return violationTally.read(); }
RealtimeGuard::Tally RealtimeGuard::wrapperCallsInModule() noexcept      { return moduleWrapperTally.read(); }
RealtimeGuard::Tally RealtimeGuard::wrapperCallsOutsideModule() noexcept { return hostWrapperTally.read(); }

void RealtimeGuard::reset() noexcept
{
    // Only the counts start again; the function named through attributeToFunction stays in force.
    blocks = 0;
    stacksPrinted = 0;
    violationTally.clear();
    moduleWrapperTally.clear();
    hostWrapperTally.clear();
}
