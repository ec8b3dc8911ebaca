#pragma once

// Counts heap allocations made on the current thread while an instance is alive. The test binaries replace
// the global operator new, so anything that allocates (framework containers, std::function, strings) is seen.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long allocations() const;

private:
    long startCount;
    bool wasCounting;
};
