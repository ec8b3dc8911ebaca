#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a musician finds each control, in the editor's 360 x 488 layout (the window shows it times the scale).
// Each rectangle was checked against a rendering of the page and by clicking it and reading back the change.
namespace ControlMap
{
    using R = juce::Rectangle<float>;

    // Every page's header.
    inline const R logo { 18, 24, 22, 16 }, presetButton { 106, 23, 125, 18 }, presetsIcon { 251, 21, 22, 22 },
                   modulationIcon { 288, 21, 22, 22 }, settingsIcon { 325, 21, 22, 22 };

    // A row of four buttons under the header (the LFO tabs), six pixels apart.
    inline R buttonInRow (int index)
    {
        const float xs[] = { 18, 100, 183, 265 }, widths[] = { 76, 77, 76, 77 };
        return { xs[index], 58, widths[index], 20 };
    }

    // FX page: rows of 26 at x 18 over 324; the slider's track, the switch and the square sit in columns.
    namespace fx
    {
        inline constexpr float size = 78, density = 104, spray = 130, regen = 178, blend = 204, reverse = 230,
                               feedbackMode = 256, damp = 304, drive = 330, fall = 356, contentionMode = 382, level = 430;
        inline R slider (float rowY) { return { 100, rowY + 8, 172, 10 }; }
        inline R switchButton (float rowY) { return { 100, rowY + 3, 172, 20 }; }
        inline R valueText (float rowY) { return { 272, rowY, 50, 26 }; }
        inline R square (float rowY) { return { 322, rowY, 20, 26 }; }
        inline const juce::Point<float> background { 250, 293 };   // beside the "color" section title
    }

    namespace presets
    {
        // The actions row holds five buttons, 60 wide and six pixels apart.
        inline R actionButton (int index) { return { 18.0f + 66.0f * (float) index, 58, 60, 20 }; }
        inline R saveAs() { return actionButton (0); }
        inline R rename() { return actionButton (1); }
        inline R remove() { return actionButton (2); }
        inline R folder() { return actionButton (3); }
        inline R factory() { return actionButton (4); }
        inline const R status { 18, 80, 324, 24 };
        inline R listRow (int row) { return { 18, 104 + 26.0f * (float) row, 324, 26 }; }
    }

    namespace settings
    {
        inline R save() { return { 18, 58, 159, 20 }; }
        inline R reset() { return { 183, 58, 159, 20 }; }
        inline const R windowSizeSlider { 100, 134, 172, 10 }, windowSizeValue { 272, 126, 50, 26 },
                       stfuOnLoadSlider { 100, 194, 172, 10 }, stfuOnLoadValue { 272, 186, 50, 26 };
        inline const juce::Point<float> background { 250, 115 };   // beside the "startup" title
    }

    namespace modulation
    {
        inline R tab (int lfoNumber) { return buttonInRow (lfoNumber - 1); }
        inline const R waveform { 18, 104, 324, 150 };
        inline constexpr float shape = 278, rate = 304, depth = 330, phase = 356, chaos = 382, lag = 408;
        inline R row (float rowY) { return { 18, rowY, 324, 26 }; }
        inline R shapeButton() { return { 100, shape + 3, 172, 20 }; }
        inline R slider (float rowY) { return { 100, rowY + 8, 172, 10 }; }
        inline const R rateValue { 272, 304, 26, 26 }, rateUnit { 298, 304, 24, 26 }, reset { 272, 454, 50, 18 };
        inline const juce::Point<float> background { 180, 92 };    // between the tabs and the waveform
    }

    // The assignment popup of a square: 246 x 152 beside the square, its content 3 in and below the arrow.
    struct Popup
    {
        R window;
        R content;

        R row (int lfoNumber) const { return { content.getX() + 8, content.getY() + 26 + 26.0f * (float) (lfoNumber - 1), 224, 26 }; }
        R toggle (int lfoNumber) const { return row (lfoNumber).withWidth (20); }
        R depth (int lfoNumber) const { return row (lfoNumber).withTrimmedLeft (42).withWidth (126); }
        R direction (int lfoNumber) const { return { content.getX() + 216, row (lfoNumber).getY() + 5, 16, 16 }; }
        R percentage (int lfoNumber) const { return { content.getX() + 180, row (lfoNumber).getY(), 32, 26 }; }
    };

    inline Popup popupFor (R square)
    {
        constexpr float width = 246, height = 152, edge = 4, arrow = 8;
        auto x = std::floor (square.getCentreX()) - width / 2;
        x = x > 3 ? juce::jmin (juce::jmax (360 - width - edge, edge), x) : edge;
        const auto below = 488 - edge >= height + square.getBottom();
        const auto y = below ? square.getBottom() : juce::jmax (square.getY() - height - arrow, edge);
        const R window { x, y, width, height };
        return { window, { x + 3, y + (below ? 11.0f : 3.0f), 240, 138 } };
    }
}
