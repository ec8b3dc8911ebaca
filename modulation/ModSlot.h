#pragma once

#include "modulation/ModDirection.h"
#include "params/LfoParameterIds.h"

#include <array>
#include <atomic>

// One (target, LFO) assignment as the audio thread reads it while the message thread may rewrite it. Every
// field is atomic, so neither side ever sees a torn value; depth and direction need no ordering of their own
// (relaxed). The writer stores them first and then enabled with release ordering; the reader loads enabled
// first, with acquire.
struct ModSlot
{
    std::atomic<bool> enabled { false };
    std::atomic<float> depth { 0.5f };
    std::atomic<int> direction { (int) ModDirection::Up };
};

// Rows are target indices, columns LFO indices. Only the first rows are targets today; the spare rows keep
// room for more targets without changing the processor's layout.
inline constexpr int modRoutingRows = 24;
using ModRouting = std::array<std::array<ModSlot, numLfos>, modRoutingRows>;
