#pragma once

// The Hann window every grain is shaped by, as one table for the whole process: 1024 intervals with both end
// points (entries 0 and 1024 are 0, entry 512 is 1). Built on first use, thread-safely; reading it costs
// a table lookup instead of a cosine per grain sample.
inline constexpr int grainWindowIntervals = 1024;

const float* grainWindow() noexcept;
