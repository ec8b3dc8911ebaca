#pragma once

#include "tests/support/AllocationCounter.h"

// Traps, on a thread while armed, every call the audio thread must never make: heap allocation and release,
// pthread mutex locks and file opens (those the allocation counter's replacements watch: under a sanitizer,
// which owns the C allocator, only operator new and delete). Each call made while armed is tallied and, for
// the first few, its stack is printed to stderr at once, without allocating (backtrace_symbols_fd). The run
// goes on, so one test or soak reports every kind it met; its owner fails when violations() is not zero.
class RealtimeGuard
{
public:
    // Arms the guard on the constructing thread for one audio callback, and counts the callback as checked.
    class ArmedBlock
    {
    public:
        ArmedBlock() noexcept;
        ~ArmedBlock() noexcept;

        ArmedBlock (const ArmedBlock&) = delete;
        ArmedBlock& operator= (const ArmedBlock&) = delete;
    };

    struct Tally
    {
        long allocations = 0, frees = 0, mutexLocks = 0, fileOpens = 0;
        long total() const noexcept { return allocations + frees + mutexLocks + fileOpens; }
    };

    // A host runs its own wrapper code around a loaded plug-in inside the same callback, and the plug-in's
    // framework wraps the processor's callback in code of its own. Once a function of a loaded shared object is
    // named (by the start of its mangled name, found in the object's symbol table; clones such as ".cold" parts
    // included), only calls made beneath it, with one of its frames on the stack, are violations. The others
    // belong to the wrappers: tallied apart, split into those made inside that shared object and those made
    // outside it. Call after the object is loaded and before arming. False when the object or the function is
    // not found. Null names hold every call against the guarded code again.
    static bool attributeToFunction (const char* sharedObjectFileName, const char* mangledNamePrefix);

    static long blocksChecked() noexcept;
    static Tally violations() noexcept;
    static Tally wrapperCallsInModule() noexcept;
    static Tally wrapperCallsOutsideModule() noexcept;

    static bool watchesTheCLibrary() noexcept { return ScopedAllocationCounter::watchesTheCLibrary(); }

    // Blocks, violations and wrapper calls back to zero (between the phases of one run).
    static void reset() noexcept;
};
