#pragma once

// The host's musical position as the LFOs see it at the start of a block.
struct LfoTransportPosition
{
    double ppqPosition = 0.0; // in quarter-note beats
    bool valid = false;       // true only while the host plays and reports a position
};
