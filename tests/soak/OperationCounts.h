#pragma once

#include <map>
#include <mutex>
#include <string>

// How many operations of each kind a soak made, counted from any thread but the audio thread (which keeps
// its own counts: it takes no lock).
class OperationCounts
{
public:
    void add (const std::string& kind, long count = 1)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        counts[kind] += count;
    }

    std::map<std::string, long> snapshot() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return counts;
    }

private:
    mutable std::mutex mutex;
    std::map<std::string, long> counts;
};
