/*
 * Redraws a single terminal line with a carriage return. The constructor decides once whether to
 * draw, update skips a percentage it has already shown, and finish ends the line.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
 #include <io.h>
#else
 #include <unistd.h>
#endif

// A one-line progress bar, drawn only when standard output is a terminal, so that logs and pipes stay clean.
class ProgressBar
{
public:
    ProgressBar()
    {
       #if JUCE_WINDOWS
        enabled = _isatty (_fileno (stdout)) != 0;
       #else
        enabled = isatty (fileno (stdout)) != 0;
       #endif
    }

    void update (double fraction)
    {
        const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

        if (! enabled || percent == lastPercent)
            return;

        lastPercent = percent;
        // Integer division rounds down: 50 percent fills 20 of the 40 cells, 99 percent fills 39.
        const int filled = percent * width / 100;
        std::cout << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
                  << "] " << percent << "%" << std::flush;
    }

    void finish()
    {
        if (enabled && lastPercent >= 0)
            std::cout << '\n';
    }

private:
    static constexpr int width = 40;
    bool enabled = false;
    // Lies outside 0 to 100, so a first update at 0 percent still draws.
    int lastPercent = -1;
};
