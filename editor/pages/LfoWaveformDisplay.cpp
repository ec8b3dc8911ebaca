/*
 * Draws one LFO cycle as a curve and a dot at the live phase, both from the same evaluation code.
 * For each drawing WaveSettings takes a copy of the LFO's parameters and steps, valueAt() turns a
 * cycle position into a value, and Plot turns that into pixels. The timer repaints on each tick
 * while the display is showing, because the dot and the chaos move even when no setting changes.
 * Parameters are read without the state lock; the steps live in the state tree and are read
 * through readState.
 */
#include "editor/pages/LfoWaveformDisplay.h"

#include "editor/look/Palette.h"
#include "editor/modulation/LfoLiveState.h"
#include "modulation/ChaosNoise.h"
#include "modulation/LfoShape.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"

namespace
{
    // Lattice units of the drawn chaos across one cycle, and how fast it drifts: a picture of the chaos's
    // character, not of the audio's values.
    constexpr double noiseUnitsPerCycle = 14.0;
    constexpr double noiseUnitsPerSecond = 3.0;
    constexpr float margin = 12.0f;
    constexpr float plotLeft = 10.0f;

    // Rounds down rather than towards zero, so negative positions wrap too: -0.25 becomes 0.75.
    double frac (double x) { return x - std::floor (x); }

    // A NaN passes through a range clamp unchanged, so it has to be replaced before clamping or
    // converting to int.
    float finiteOr (float value, float fallback) { return std::isfinite (value) ? value : fallback; }

    // What the drawing reads of one LFO, made safe to draw whatever the state holds.
    struct WaveSettings
    {
        int shape;
        float depth, chaos, lag, phaseOffset;
        RandomStepTable steps;
        juce::uint32 seed;

        // Phase is held in degrees and used in cycles, so 90 becomes 0.25.
        WaveSettings (const ModulationContext& context, int n)
            : shape ((int) read (context.parameters(), lfoShapeId (n))),
              depth (juce::jlimit (0.0f, 1.0f, read (context.parameters(), lfoDepthId (n)))),
              chaos (juce::jlimit (0.0f, 1.0f, read (context.parameters(), lfoChaosId (n)))),
              lag (read (context.parameters(), lfoLagId (n))),
              phaseOffset (read (context.parameters(), lfoPhaseId (n)) / 360.0f),
              steps (readState (context, [n] (const auto& state) { return readRandomSteps (state, n); })),
              seed (lfoChaosSeed (n))
        {
        }

        // The wave at cycle position t (without the phase offset), chaos included.
        float valueAt (double t, double nowSeconds) const
        {
            // The offset is added before wrapping: position 0.9 with an offset of 0.25 reads the
            // shape at 0.15.
            auto v = evaluateLfoShape (shape, (float) frac (t + phaseOffset), lag, steps);

            // The noise follows t without the phase offset, so turning phase slides the shape but
            // not the noise. With v at 0.8, noise at 0.5 and full chaos, the sum 1.3 is held at 1.
            if (chaos > 0.0f)
                v = juce::jlimit (-1.0f, 1.0f, chaosNoise (t * noiseUnitsPerCycle + nowSeconds * noiseUnitsPerSecond, seed) * chaos + v);

            return juce::jlimit (-1.0f, 1.0f, finiteOr (v, 0.0f));
        }

        static float read (const ParameterAccess& state, const juce::String& id)
        {
            const auto* value = state.getRawParameterValue (id);
            return value != nullptr ? finiteOr (value->load(), 0.0f) : 0.0f;
        }
    };

    struct Plot
    {
        // Amplitude must stay declared before centreY, which is computed from it. A height of 150
        // gives an amplitude of 63 around y 75, so the wave spans 12 to 138; below 24 it flattens
        // to a line.
        float amplitude, centreY, width;

        explicit Plot (juce::Rectangle<int> bounds)
            : amplitude (juce::jmax ((float) bounds.getHeight() - 2.0f * margin, 0.0f) * 0.5f),
              centreY (amplitude + margin),
              width (juce::jmax ((float) bounds.getWidth() - 2.0f * plotLeft, 0.0f))
        {
        }

        juce::Point<float> at (double t, float value, float depth) const
        {
            // Screen y grows downwards, so the value is subtracted: at height 150, value 1 at
            // depth 0.5 lands on y 43.5.
            return { width * (float) t + plotLeft, centreY - value * depth * amplitude };
        }
    };
}

LfoWaveformDisplay::LfoWaveformDisplay (const ModulationContext& c) : context (c), parameters (c.parameters())
{
    newButton.justification = juce::Justification::centredRight;
    // The LFO number is read at the click, so the button acts on the LFO now displayed.
    newButton.onClick = [this] { writeState (context, [this] (auto& state) { randomiseSteps (state, lfoNumber, context.undoManager); }); };
    // Added hidden; the timer shows it once it finds the random shape selected.
    addChildComponent (newButton);
    startTimer (33);
}

LfoWaveformDisplay::~LfoWaveformDisplay()
{
    stopTimer();
}

void LfoWaveformDisplay::setLfoNumber (int n)
{
    lfoNumber = juce::jlimit (1, numLfos, n);
    // Updates the "new" button at once instead of a tick later. While the display is hidden this
    // does nothing, and the first visible tick catches up.
    timerCallback();
    repaint();
}

void LfoWaveformDisplay::resized()
{
    // Keeps 8 pixels free on both sides: at width 300 the button spans 252 to 292, and at width 30
    // it shrinks to 14.
    const auto a = juce::jmax (getWidth() - 16, 0);
    const auto bw = juce::jmin (a, 40);
    newButton.setBounds (a - bw + 8, 6, bw, juce::jmin (juce::jmax (getHeight() - 12, 0), 16));
}

void LfoWaveformDisplay::timerCallback()
{
    if (! isShowing())
        return;

    const auto isRandom = (int) WaveSettings::read (parameters, lfoShapeId (lfoNumber)) == (int) LfoShape::Random;

    if (newButton.isVisible() != isRandom)
        newButton.setVisible (isRandom);

    repaint();
}

juce::Path LfoWaveformDisplay::createCurve (juce::Rectangle<int> bounds, double nowSeconds) const
{
    const WaveSettings wave (context, lfoNumber);
    const Plot plot (bounds);
    // About one segment per pixel, and at least two so that the division below is never by zero.
    const auto segments = juce::jmax ((int) plot.width, 2);

    juce::Path curve;

    for (int i = 0; i <= segments; ++i)
    {
        // The last point is t = 1, which wraps to the same shape position as t = 0, so without
        // chaos the curve ends at the height it began.
        const auto t = (double) i / segments;
        const auto point = plot.at (t, wave.valueAt (t, nowSeconds), wave.depth);

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}

void LfoWaveformDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (fg (0.5f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);

    const Plot plot (bounds);
    g.drawLine (plotLeft, plot.centreY, plot.width + plotLeft, plot.centreY, 1.0f);

    // The curve and the dot share one time; with two readings the noise would drift between them
    // and the dot would leave the line.
    const auto nowSeconds = juce::Time::getMillisecondCounterHiRes() * 0.001;
    g.strokePath (createCurve (bounds, nowSeconds), juce::PathStrokeType (1.0f));

    const WaveSettings wave (context, lfoNumber);
    // Finds where the live phase sits on a curve drawn with the offset already applied. Live phase
    // 0.1 with an offset of 0.25 gives u = 0.85, and valueAt() adds the offset back to read the
    // shape at 0.1.
    const auto u = frac ((double) currentLfoPhase (parameters, lfoNumber) - wave.phaseOffset);
    const auto dot = plot.at (u, wave.valueAt (u, nowSeconds), wave.depth);

    g.setColour (fg (1.0f));
    g.fillEllipse (dot.x - 1.5f, dot.y - 1.5f, 3.0f, 3.0f);
}
