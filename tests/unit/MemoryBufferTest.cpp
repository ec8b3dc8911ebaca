#include "engine/MemoryBuffer.h"

#include <gtest/gtest.h>

namespace
{
    bool storageIsZero (const MemoryBuffer& memory)
    {
        for (int ch = 0; ch < memory.storage.getNumChannels(); ++ch)
            for (int i = 0; i < memory.length + MemoryBuffer::mirrorLength; ++i)
                if (memory.storage.getSample (ch, i) != 0.0f)
                    return false;

        return true;
    }

    // Writes past the whole length, so every sample and the mirror hold something.
    void fill (MemoryBuffer& memory)
    {
        for (int i = 0; i < memory.length + 10; ++i)
            memory.write (1.0f, -1.0f, 1.0f, true);
    }
}

// A new allocation is taken zeroed and left untouched; a same-size one is zeroed in place. Either way nothing
// written before a prepare may be read after it, from the storage or from the spare a clear swaps in.
TEST (MemoryBufferPrepare, LeavesBothStoragesZeroedWhateverTheyHeld)
{
    struct Case
    {
        int channels;
        double sampleRate;
        const char* what;
    };

    const Case cases[] = {
        { 2, 1000.0, "same size: zeroed in place" },
        { 2, 2000.0, "a new length" },
        { 1, 2000.0, "fewer channels at the same length" },
        { 2, 2000.0, "more channels at the same length" },
        { 2, 2000.0, "same size again" },
    };

    MemoryBuffer memory;
    memory.prepare (2, 5.0, 1000.0);
    ASSERT_TRUE (storageIsZero (memory)) << "first prepare";

    for (const auto& c : cases)
    {
        // Both storages dirty: one filled, swapped out by a clear that zeroes nothing yet, the other filled.
        fill (memory);
        memory.clear();
        fill (memory);
        ASSERT_FALSE (memory.spareIsClean());

        memory.prepare (c.channels, 5.0, c.sampleRate);
        EXPECT_EQ (memory.length, (int) (5.0 * c.sampleRate)) << c.what;
        EXPECT_TRUE (storageIsZero (memory)) << c.what << ": storage";

        memory.clear();
        EXPECT_TRUE (storageIsZero (memory)) << c.what << ": the spare";
    }
}
