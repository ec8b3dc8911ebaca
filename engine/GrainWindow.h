#pragma once

// The Hann window every grain is shaped by, as one table for the whole process: 1024 intervals with both end
// points (entries 0 and 1024 are 0, entry 512 is 1). Built on first use, thread-safely; reading it costs
// a table lookup instead of a cosine per grain sample.
inline constexpr int grainWindowIntervals = 1024;

const float* grainWindow() noexcept;

// The same table as (value, slope to the next entry) pairs, 1025 of them (the last slope is 0), so that an
// interpolated lookup is one 8-byte load. window[j] + slope[j] x t equals the interpolation on grainWindow().
const float* grainWindowPairs() noexcept;
