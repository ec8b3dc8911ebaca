#pragma once

// Counts, on the current thread while an instance is alive, everything the audio thread must never do: heap
// allocations and frees (the test binaries replace the global operator new and the C allocator itself, so
// malloc, calloc, realloc, aligned allocation and free from any code, the framework's included, are seen),
// pthread mutex locks, and file opens.
// What the counters watch, for a hook that wants to know of each call as it happens.
enum class WatchedCall { allocation, free, mutexLock, fileOpen };

// Called on the thread that made a watched call, from inside the replaced function, while a hook is set on
// that thread (with or without a counter alive). The hook is cleared while it runs, so whatever it does itself
// (printing a stack) is neither counted nor seen again. One hook per thread.
using WatchedCallHook = void (*) (WatchedCall) noexcept;
void setWatchedCallHookForThisThread (WatchedCallHook hook) noexcept;

class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long allocations() const;   // malloc, calloc, realloc, aligned allocations, operator new
    long frees() const;         // free and operator delete of a non-null pointer
    long mutexLocks() const;    // pthread_mutex_lock and pthread_mutex_trylock
    long fileOpens() const;     // open, openat, fopen and their 64-bit forms

    // All four are zero: what an audio-thread callback must show.
    bool isClean() const;

    // Whether the C library's allocator, mutex locks and file opens are watched (glibc, without a sanitizer,
    // which replaces the allocator itself). Otherwise only allocations and releases are counted: under
    // AddressSanitizer those of operator new and delete, under ThreadSanitizer every one the sanitizer's
    // allocator makes (its hooks see malloc and operator new alike); mutex locks and file opens are not seen.
    static bool watchesTheCLibrary();

private:
    long startAllocations, startFrees, startLocks, startOpens;
    bool wasCounting;
};
