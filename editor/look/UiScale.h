#pragma once

// The window's scale is stored as a percentage in the project and in the per-user settings, both of which
// may hold anything: whatever is stored, the window opens within the sizes a user can drag it to.
namespace UiScale
{
    inline constexpr double minimumPercent = 50.0;
    inline constexpr double maximumPercent = 300.0;
    inline constexpr double defaultPercent = 100.0;

    // A stored percentage made safe to open at: clamped to the resizable range, 100 when not a number.
    double sanitisePercent (double storedPercent);
}
