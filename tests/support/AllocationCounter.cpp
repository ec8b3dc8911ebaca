/*
 * Counts the allocations, frees, mutex locks and file opens a thread makes while a
 * ScopedAllocationCounter is alive on it, and can call a hook at each one. Replaced entry points
 * report to note(), which updates thread-local totals; a counter object remembers the totals at
 * its start and reports the difference. What gets replaced depends on the build: the C library's
 * functions on glibc without a sanitizer, the sanitizer's allocator hooks under ThreadSanitizer,
 * and otherwise operator new and delete alone. Since the totals belong to a thread, a counter must
 * be read and destroyed on the thread that made it.
 */
#include "tests/support/AllocationCounter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VANTARO_SANITIZED 1
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC announces its sanitizers through these macros, Clang through __has_feature. Both places
 // define the same value, so a compiler that takes both branches sees a legal repeat.
 #define VANTARO_SANITIZED 1
#endif

// ThreadSanitizer's runtime brings its own operator new and delete, which cannot be replaced beside it: there
// every allocation and release, operator new's included, is seen through the sanitizer's allocator hooks.
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define VANTARO_ALLOCATOR_HOOKS 1
 #endif
#endif

#if defined(__SANITIZE_THREAD__)
 #define VANTARO_ALLOCATOR_HOOKS 1
#endif

#if VANTARO_ALLOCATOR_HOOKS
 #include <sanitizer/allocator_interface.h>
#endif

// A sanitizer replaces the C allocator itself: then only operator new and delete are counted here.
#if defined(__GLIBC__) && ! defined(VANTARO_SANITIZED)
 #include <dlfcn.h>
 #include <fcntl.h>
 #include <pthread.h>
 #define VANTARO_INTERPOSE_LIBC 1
#endif

namespace
{
    // Thread-local, so counting needs no atomics and other threads' calls don't disturb a
    // measurement. The initialisers are constants, which lets the replaced malloc use these before
    // any constructor has run.
    thread_local bool countingThisThread = false;
    thread_local long allocationsThisThread = 0;
    thread_local long freesThisThread = 0;
    thread_local long locksThisThread = 0;
    thread_local long opensThisThread = 0;
    thread_local WatchedCallHook hookThisThread = nullptr;

    // Counting and the hook are independent: a hook fires even with no counter alive. The replaced
    // C functions call this before forwarding, so there the hook runs ahead of the real operation.
    void note (long& counter, WatchedCall kind) noexcept
    {
        if (countingThisThread)
            ++counter;

        if (auto* hook = hookThisThread)
        {
            // Disarmed while it runs: a hook that allocates or locks would otherwise re-enter
            // itself without end. Its own calls still reach the counters if this thread is
            // counting.
            hookThisThread = nullptr;
            hook (kind);
            // Puts back the hook that was read above, so a hook set or cleared from inside the
            // callback does not last.
            hookThisThread = hook;
        }
    }
}

// Affects the calling thread only; null turns the hook off.
void setWatchedCallHookForThisThread (WatchedCallHook hook) noexcept
{
    hookThisThread = hook;
}

#if VANTARO_INTERPOSE_LIBC
// The C library's own entry points, which the replacements below forward to. glibc exports its allocator
// under these names, and its mutex lock under a versioned alias, so no lookup (which could itself allocate or
// lock) is needed for them.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
    int vantaroRealMutexLock (pthread_mutex_t*);
    int vantaroRealMutexTryLock (pthread_mutex_t*);
}

// Binds the private name to glibc's own versioned symbol. Calling pthread_mutex_lock by its usual
// name would come straight back to the replacement below. The version is the base one of glibc on
// x86-64, so it ties this block to that architecture.
__asm__ (".symver vantaroRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver vantaroRealMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");

namespace
{
    // RTLD_NEXT finds the definition that comes after this one in the search order, that is, the
    // real function behind the replacement.
    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    // Callers pass a mode only when the flags call for one, and reading an absent variadic
    // argument is undefined. A plain O_RDONLY open therefore yields 0, which the real function
    // ignores.
    int modeArgument (int flags, va_list& args)
    {
        return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg (args, int) : 0;
    }
}

extern "C"
{
    void* malloc (size_t size)                  { note (allocationsThisThread, WatchedCall::allocation); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)    { note (allocationsThisThread, WatchedCall::allocation); return __libc_calloc (count, size); }
    // Any realloc counts as one allocation and no free, even when the block shrinks or stays in
    // place.
    void* realloc (void* p, size_t size)        { note (allocationsThisThread, WatchedCall::allocation); return __libc_realloc (p, size); }
    void* memalign (size_t a, size_t size)      { note (allocationsThisThread, WatchedCall::allocation); return __libc_memalign (a, size); }
    void* aligned_alloc (size_t a, size_t size) { note (allocationsThisThread, WatchedCall::allocation); return __libc_memalign (a, size); }

    int posix_memalign (void** result, size_t a, size_t size)
    {
        note (allocationsThisThread, WatchedCall::allocation);
        *result = __libc_memalign (a, size);
        // posix_memalign reports failure through its return value, not errno. A null result for
        // zero bytes counts as success.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        // Freeing null does nothing, so it is neither counted nor shown to the hook.
        if (p != nullptr)
            note (freesThisThread, WatchedCall::free);

        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)    { note (locksThisThread, WatchedCall::mutexLock); return vantaroRealMutexLock (m); }
    // Counts the attempt, whether or not the lock is obtained.
    int pthread_mutex_trylock (pthread_mutex_t* m) { note (locksThisThread, WatchedCall::mutexLock); return vantaroRealMutexTryLock (m); }

    int open (const char* path, int flags, ...)
    {
        va_list args;
        va_start (args, flags);
        const auto mode = modeArgument (flags, args);
        va_end (args);
        note (opensThisThread, WatchedCall::fileOpen);
        // Looked up once, on the first call from any thread; later calls reuse the pointer.
        static const auto real = next<int (*) (const char*, int, ...)> ("open");
        return real (path, flags, mode);
    }

    int open64 (const char* path, int flags, ...)
    {
        va_list args;
        va_start (args, flags);
        const auto mode = modeArgument (flags, args);
        va_end (args);
        note (opensThisThread, WatchedCall::fileOpen);
        static const auto real = next<int (*) (const char*, int, ...)> ("open64");
        return real (path, flags, mode);
    }

    int openat (int directory, const char* path, int flags, ...)
    {
        va_list args;
        va_start (args, flags);
        const auto mode = modeArgument (flags, args);
        va_end (args);
        note (opensThisThread, WatchedCall::fileOpen);
        static const auto real = next<int (*) (int, const char*, int, ...)> ("openat");
        return real (directory, path, flags, mode);
    }

    FILE* fopen (const char* path, const char* mode)
    {
        note (opensThisThread, WatchedCall::fileOpen);
        static const auto real = next<FILE* (*) (const char*, const char*)> ("fopen");
        return real (path, mode);
    }

    FILE* fopen64 (const char* path, const char* mode)
    {
        note (opensThisThread, WatchedCall::fileOpen);
        static const auto real = next<FILE* (*) (const char*, const char*)> ("fopen64");
        return real (path, mode);
    }
}
#endif

#if VANTARO_ALLOCATOR_HOOKS
namespace
{
    void onSanitizerAllocation (const volatile void*, size_t) { note (allocationsThisThread, WatchedCall::allocation); }

    void onSanitizerRelease (const volatile void* p)
    {
        if (p != nullptr)
            note (freesThisThread, WatchedCall::free);
    }

    // Installed before main, while there is one thread, as the sanitizer asks.
    [[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation,
                                                                                            onSanitizerRelease);
}
#endif

#if ! VANTARO_ALLOCATOR_HOOKS
namespace
{
    // operator new is counted through malloc where the C allocator is replaced, and here otherwise.
    void* allocate (std::size_t size)
    {
       #if ! VANTARO_INTERPOSE_LIBC
        note (allocationsThisThread, WatchedCall::allocation);
       #endif

        // malloc may return null for zero bytes, which would look like a failure here, while
        // operator new must return a non-null pointer.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
       #if ! VANTARO_INTERPOSE_LIBC
        note (allocationsThisThread, WatchedCall::allocation);
       #endif

        const auto align = static_cast<std::size_t> (alignment);
        // aligned_alloc wants a size that is a multiple of the alignment, so this rounds up: 100
        // bytes at 64 become 163 / 64 * 64 = 128, and 0 bytes become 64.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

        if (auto* p = std::aligned_alloc (align, rounded))
            return p;

        throw std::bad_alloc();
    }

    // Serves plain and aligned blocks alike, since memory from aligned_alloc is also returned with
    // free.
    void release (void* p) noexcept
    {
       #if ! VANTARO_INTERPOSE_LIBC
        if (p != nullptr)
            note (freesThisThread, WatchedCall::free);
       #endif

        std::free (p);
    }
}
#endif

// Takes a snapshot instead of zeroing the totals, so counters can nest: if the outer starts at 3
// and the inner at 5, a total of 7 reads as 4 and 2.
ScopedAllocationCounter::ScopedAllocationCounter()
    : startAllocations (allocationsThisThread), startFrees (freesThisThread), startLocks (locksThisThread),
      startOpens (opensThisThread), wasCounting (countingThisThread)
{
    countingThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    // Restores the earlier setting, so the end of an inner counter leaves an outer one counting.
    countingThisThread = wasCounting;
}

long ScopedAllocationCounter::allocations() const { return allocationsThisThread - startAllocations; }
long ScopedAllocationCounter::frees() const       { return freesThisThread - startFrees; }
long ScopedAllocationCounter::mutexLocks() const  { return locksThisThread - startLocks; }
long ScopedAllocationCounter::fileOpens() const   { return opensThisThread - startOpens; }

// When false, nothing feeds the lock and open counters: mutexLocks() and fileOpens() stay 0, and
// isClean() speaks for allocations and frees only.
bool ScopedAllocationCounter::watchesTheCLibrary()
{
   #if VANTARO_INTERPOSE_LIBC
    return true;
   #else
    return false;
   #endif
}

bool ScopedAllocationCounter::isClean() const
{
    return allocations() == 0 && frees() == 0 && mutexLocks() == 0 && fileOpens() == 0;
}

#if ! VANTARO_ALLOCATOR_HOOKS
void* operator new (std::size_t size)                                        { return allocate (size); }
void* operator new[] (std::size_t size)                                      { return allocate (size); }
// The nothrow forms turn the bad_alloc from allocate() into the null their callers test for.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept        { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept      { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                    { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                  { return allocateAligned (size, a); }

void operator delete (void* p) noexcept                                      { release (p); }
void operator delete[] (void* p) noexcept                                    { release (p); }
// Sized deallocation is declared by <new> only when the compiler turns it on (GCC does, clang 14 does not);
// the replacements are defined either way, so they are declared here for the compilers that leave them out.
#if ! defined (__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* p, std::size_t) noexcept                         { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                       { release (p); }
void operator delete (void* p, std::align_val_t) noexcept                    { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                  { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept       { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept     { release (p); }
#endif
