#pragma once

#include <atomic>

// The live position of one LFO, published by the audio thread for the editor's displays. Each field is an
// individual atomic: the phase is stored before the time, and a reader may pair the phase of one block with
// the time of the next, which is harmless for drawing.
struct LfoPhaseRecord
{
    std::atomic<float> phase { 0.0f };            // cycle position in [0, 1)
    std::atomic<double> timeMs { -1.0e12 };       // Time::getMillisecondCounterHiRes() at the write; stale until the first block
};

// How the editor reaches the live LFO phases without knowing the processor type.
class LfoPhaseSource
{
public:
    virtual ~LfoPhaseSource() = default;

    // Four records, index 0 is LFO 1. Callable from any thread.
    virtual const LfoPhaseRecord* getLfoPhases() const = 0;
};
