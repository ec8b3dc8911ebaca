#pragma once

// How an assignment applies its LFO. Stored as an int in the "dir" property; any stored value other than
// Up or Down acts as Bipolar.
enum class ModDirection
{
    Up = 0,      // pushes the value up from its set point only: +(v + 1) / 2
    Down = 1,    // pushes it down only: -(v + 1) / 2
    Bipolar = 2  // swings it both ways: v
};
