#pragma once

#include "modulation/ModDirection.h"
#include "processor/LfoParameterIds.h"

#include <array>
#include <atomic>

// One (target, LFO) assignment as the audio thread reads it. The writer stores depth and direction first and
// then enabled with release ordering; the reader loads enabled first.
struct ModSlot
{
    std::atomic<bool> enabled { false };
    float depth = 0.5f;
    int direction = (int) ModDirection::Up;
};

// Rows are target indices, columns LFO indices. Only the first rows are targets today; the spare rows keep
// room for more targets without changing the processor's layout.
inline constexpr int modRoutingRows = 24;
using ModRouting = std::array<std::array<ModSlot, numLfos>, modRoutingRows>;
