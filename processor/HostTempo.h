#pragma once

#include <atomic>

// The last valid tempo any instance in this process received, in beats per minute; 120 until one arrives.
// A host that stops reporting tempo, or never reports one, keeps synced LFOs at the last known speed rather
// than jumping to a default. Relaxed accesses are enough: it is one independent value.
inline std::atomic<double> lastKnownBpm { 120.0 };
