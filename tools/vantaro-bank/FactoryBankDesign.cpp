/*
 * Holds the factory presets as one table and puts any of them into words. The table is filled from
 * plain numbers and a few helpers that turn musical intervals into parameter values, and bank
 * hands it out by reference. recipe works in the other direction: it formats a preset's values,
 * then adds one clause for each LFO, joined with the assignments that carry the same LFO number.
 * The formatting borrows the editor's number formatter and the parameter layout's choice lists, so
 * the words follow what the plug-in shows. Random step patterns take no part in that text.
 */
#include "tools/vantaro-bank/FactoryBankDesign.h"

#include "editor/rows/HSlider.h"
#include "params/ParamIds.h"
#include "params/ParameterLayout.h"

#include <cmath>

namespace FactoryBankDesign
{
namespace
{
    using namespace ParamIds;

    // Choice indices, as the parameter layout lists them.
    constexpr float overwriteMode = 0, blendMode = 1;
    // Floats, because a Value holds a float whatever the parameter is; valueText casts them back
    // to int to index the choice list. The designs give these to contentionMode, which the recipe
    // prints as "clip".
    constexpr float limitClip = 0, saturateClip = 1, foldClip = 2;
    // Ints here, because Lfo::shape is an int. shapeName uses the number as an index into
    // lfoShapeChoices, so a change in that list's order has to be followed here, or the designs
    // would silently get other shapes.
    constexpr int sine = 0, triangle = 1, ramp = 2, square = 3, randomShape = 4;
    // Directions of an assignment. The preset builder stores the number as it stands, while recipe
    // compares with up and down and words anything else as both ways.
    constexpr int up = 0, down = 1, both = 2;

    // "fall" spans two octaves each way: one semitone is 1/24 of it.
    constexpr float semitones (float n) { return n / 24.0f; }

    // Pitch steps for a random LFO routed to "fall" both ways with assignment depth 1 and LFO depth 0.5: the
    // step value is then exactly the fall it adds, so a step of semitones (7) plays a fifth above the set pitch.
    constexpr std::array<float, 16> intervalSteps (std::array<float, 16> inSemitones)
    {
        // The array came in by value, so this rewrites a copy and the caller's semitones stay as
        // they were. 12 becomes 0.5, 7 becomes about 0.292, 19 about 0.792 and -5 about -0.208. A
        // step beyond 24 semitones either way would leave the range -1 to 1.
        for (auto& s : inSemitones)
            s = semitones (s);

        return inSemitones;
    }

    // Each entry follows the field order of Preset: name, description, values, LFOs, assignments,
    // steps. An LFO lists number, shape, rate, division, depth, phase, chaos and lag, and only
    // trailing fields can be left to their defaults. So { 1, randomShape, 2.5f, nullptr, 1.0f, 0,
    // 0.6f } spells out no division, full depth and phase 0 just to reach a chaos of 0.6. Where a
    // division is given, the 1 before it is still the free rate. An assignment such as { level, 1,
    // 0.8f, down } names the target first, then the LFO's number, which must match an LFO of the
    // same entry for the recipe to mention it.
    const std::vector<Preset> designs
    {
        // Short stutters ------------------------------------------------------------------------------------------
        { "Tin Stairs", "a stair of rising fourths: every pass through the memory comes back a fourth higher, in short steps that climb on after the phrase",
          { { size, 300 }, { density, 3.3f }, { spray, 0 }, { fall, semitones (5) }, { regen, 0.85f }, { blend, 0.7f }, { damp, -0.2f } },
          {}, {}, {} },

        { "Moth Engine", "a dense buzz of tiny grains, saturated in the feedback",
          { { size, 28 }, { density, 220 }, { spray, 0.08f }, { regen, 0.4f }, { blend, 0.6f }, { drive, 0.45f },
            { contentionMode, saturateClip }, { damp, -0.3f } },
          {}, {}, {} },

        { "Glass Rain", "short grains an octave up, scattered over the whole memory, thinned at the bottom",
          { { size, 35 }, { density, 45 }, { spray, 1 }, { fall, semitones (12) }, { reverse, 0.2f }, { regen, 0.3f },
            { blend, 0.55f }, { damp, 0.3f } },
          {}, {}, {} },

        { "Needle Drops", "a few folded clicks a second, picked from anywhere in the past",
          { { size, 25 }, { density, 3 }, { spray, 0.9f }, { regen, 0.2f }, { blend, 0.5f }, { drive, 0.6f },
            { contentionMode, foldClip }, { damp, 0 } },
          {}, {}, {} },

        { "Gated Choir", "a fifth above, chopped into eighth notes by a square wave on the level",
          { { size, 120 }, { density, 50 }, { spray, 0.3f }, { fall, semitones (7) }, { regen, 0.45f }, { blend, 0.85f } },
          { { 1, square, 1, "1/8", 1.0f } },
          { { level, 1, 0.8f, down } }, {} },

        { "Stutter Hinge", "grains that shrink on the off-beat and turn backwards along a sixteenth ramp",
          { { size, 220 }, { density, 24 }, { spray, 0.05f }, { regen, 0.35f }, { blend, 0.7f }, { reverse, 0 } },
          { { 1, square, 1, "1/8", 1.0f }, { 2, ramp, 1, "1/16", 1.0f } },
          { { size, 1, 0.5f, down }, { reverse, 2, 0.7f, up } }, {} },

        // Long clouds ---------------------------------------------------------------------------------------------
        { "Slow Harbour", "second-long grains from all over the memory, drifting darker and brighter",
          { { size, 950 }, { density, 18 }, { spray, 0.85f }, { regen, 0.5f }, { blend, 0.75f }, { damp, -0.55f },
            { reverse, 0.15f } },
          { { 1, sine, 0.04f }, { 2, sine, 0.07f, nullptr, 1.0f, 90 } },
          { { spray, 1, 0.3f, both }, { damp, 2, 0.2f, both } }, {} },

        { "Cathedral Dust", "a thick cloud layered pass over pass, a third of it reversed",
          { { size, 700 }, { density, 90 }, { spray, 1 }, { regen, 0.62f }, { feedbackMode, blendMode }, { blend, 0.8f },
            { damp, -0.35f }, { reverse, 0.3f } },
          {}, {}, {} },

        { "Paper Lantern", "a warm, slowly breathing cloud whose grains grow and shrink",
          { { size, 400 }, { density, 35 }, { spray, 0.6f }, { regen, 0.45f }, { blend, 0.55f }, { damp, -0.6f },
            { drive, 0.25f }, { contentionMode, saturateClip } },
          { { 1, triangle, 0.12f } },
          { { size, 1, 0.25f, both } }, {} },

        // Pitch ---------------------------------------------------------------------------------------------------
        { "Octave Bloom", "an octave up, layered in the memory so each pass climbs higher",
          { { size, 600 }, { density, 40 }, { spray, 0.7f }, { fall, semitones (12) }, { regen, 0.55f },
            { feedbackMode, blendMode }, { blend, 0.7f }, { damp, -0.25f } },
          { { 1, sine, 0.08f } },
          { { spray, 1, 0.3f, both } }, {} },

        { "Undertow", "an octave down and dark, pulling the phrase under",
          { { size, 800 }, { density, 30 }, { spray, 0.5f }, { fall, semitones (-12) }, { regen, 0.5f }, { blend, 0.7f },
            { damp, -0.7f } },
          {}, {}, {} },

        { "Brass Kite", "a bright fifth above, held close to the present",
          { { size, 300 }, { density, 50 }, { spray, 0.15f }, { fall, semitones (7) }, { regen, 0.5f }, { blend, 0.65f },
            { damp, -0.1f } },
          {}, {}, {} },

        { "Basalt", "a fifth below, saturated and heavy",
          { { size, 500 }, { density, 25 }, { spray, 0.3f }, { fall, semitones (-7) }, { regen, 0.45f }, { blend, 0.7f },
            { drive, 0.5f }, { contentionMode, saturateClip }, { damp, -0.5f } },
          {}, {}, {} },

        { "Cellar Door", "two octaves down: the phrase as a slow, rumbling floor",
          { { size, 900 }, { density, 20 }, { spray, 0.4f }, { fall, semitones (-24) }, { regen, 0.3f }, { blend, 0.6f },
            { damp, -0.3f }, { level, 3 } },
          {}, {}, {} },

        { "Seasick Reel", "a worn tape: the pitch wobbles slowly and stumbles at random",
          { { size, 350 }, { density, 40 }, { spray, 0.2f }, { regen, 0.4f }, { blend, 0.75f }, { damp, -0.5f } },
          { { 1, sine, 0.35f }, { 2, randomShape, 0.6f, nullptr, 1.0f, 0, 0.5f } },
          { { fall, 1, 0.04f, both }, { fall, 2, 0.02f, both } },
          { { 2, { 0.3f, -0.6f, 0.1f, 0.8f, -0.2f, -0.9f, 0.5f, 0.0f, -0.4f, 0.7f, -0.1f, 0.2f, -0.7f, 0.4f, 0.9f, -0.3f } } } },

        { "Bent Choir", "a quarter-tone sharp and layered, each grain's pitch nudged by a chaotic random walk",
          { { size, 650 }, { density, 70 }, { spray, 0.6f }, { fall, semitones (0.5f) }, { regen, 0.5f },
            { feedbackMode, blendMode }, { blend, 0.7f }, { damp, -0.4f } },
          { { 1, randomShape, 2.5f, nullptr, 1.0f, 0, 0.6f } },
          { { fall, 1, 0.015f, both } },
          { { 1, { -0.5f, 0.2f, 0.9f, -0.1f, 0.4f, -0.8f, 0.6f, 0.0f, -0.3f, 0.7f, -0.6f, 0.3f, 0.1f, -0.9f, 0.5f, -0.2f } } } },

        { "Clockwork Moths", "short grains from the last seconds, pitched by an eighth-note pattern of octaves and fifths: each note held, then slid into the next",
          { { size, 110 }, { density, 20 }, { spray, 0.6f }, { regen, 0.2f }, { blend, 0.75f }, { damp, -0.25f } },
          { { 1, randomShape, 1, "1", 0.5f } },
          { { fall, 1, 1.0f, both } },
          // The random shape glides from each step to the next over a whole step: every note is written twice, so
          // that it holds for one step (a sixteenth note) before the slide to the next.
          { { 1, intervalSteps ({ 0, 0, 12, 12, 7, 7, 19, 19, 12, 12, 7, 7, -5, -5, 12, 12 }) } } },

        // Reversed ------------------------------------------------------------------------------------------------
        { "Backward Letters", "every grain reversed: the phrase read back to front in half-second swells",
          { { size, 450 }, { density, 16 }, { spray, 0.25f }, { reverse, 1 }, { regen, 0.35f }, { blend, 0.7f },
            { damp, -0.3f } },
          {}, {}, {} },

        { "Inhale", "long reversed swells whose length breathes with a lagging ramp",
          { { size, 1000 }, { density, 12 }, { spray, 0.6f }, { reverse, 0.95f }, { regen, 0.5f }, { blend, 0.8f },
            { damp, -0.45f } },
          { { 1, ramp, 0.25f, nullptr, 1.0f, 0, 0, 0.6f } },
          { { size, 1, 0.3f, down } }, {} },

        // Frozen --------------------------------------------------------------------------------------------------
        { "Held Breath", "the memory held: high regen layered pass over pass, hanging on long after the input",
          { { size, 650 }, { density, 70 }, { spray, 1 }, { regen, 0.97f }, { feedbackMode, blendMode }, { blend, 0.85f },
            { damp, -0.15f }, { drive, 0.05f } },
          { { 1, sine, 0.03f } },
          { { damp, 1, 0.1f, both } }, {} },

        { "Ice Shelf", "a frozen sheet an octave up: near-full regen rewritten every pass",
          { { size, 500 }, { density, 60 }, { spray, 1 }, { regen, 0.92f }, { fall, semitones (12) }, { blend, 0.8f },
            { damp, -0.1f } },
          {}, {}, {} },

        { "Amber Loop", "a short, held loop that layers and saturates, its scatter breathing over two bars",
          { { size, 250 }, { density, 25 }, { spray, 0.15f }, { regen, 0.9f }, { feedbackMode, blendMode }, { blend, 0.7f },
            { damp, -0.45f }, { drive, 0.3f }, { contentionMode, saturateClip } },
          { { 1, sine, 1, "2" } },
          { { spray, 1, 0.4f, up } }, {} },

        // Clip modes and colour ----------------------------------------------------------------------------------
        { "Rust Bloom", "hard folding in the feedback: every pass grows new, metallic overtones",
          { { size, 200 }, { density, 60 }, { spray, 0.4f }, { regen, 0.7f }, { blend, 0.6f }, { damp, -0.2f },
            { drive, 0.85f }, { contentionMode, foldClip } },
          { { 1, triangle, 1, "1" } },
          { { drive, 1, 0.3f, down } }, {} },

        { "Warm Static", "a crackling saturated haze of short, scattered grains",
          { { size, 150 }, { density, 100 }, { spray, 0.7f }, { regen, 0.6f }, { blend, 0.6f }, { damp, -0.5f },
            { drive, 0.8f }, { contentionMode, saturateClip } },
          {}, {}, {} },

        { "Pressed Flowers", "a low limiter ceiling flattens the layered echoes into a soft, even bed",
          { { size, 320 }, { density, 45 }, { spray, 0.5f }, { regen, 0.75f }, { feedbackMode, blendMode }, { blend, 0.65f },
            { damp, -0.4f }, { drive, 0.9f }, { contentionMode, limitClip } },
          {}, {}, {} },

        { "Under Ice", "echoes close behind the phrase, each pass darker than the last until only a murmur is left",
          { { size, 450 }, { density, 30 }, { spray, 0.05f }, { regen, 0.72f }, { blend, 0.7f }, { damp, -0.85f } },
          { { 1, sine, 0.05f } },
          { { damp, 1, 0.04f, both } }, {} },

        { "Thin Air", "echoes an octave up, high-passed with every pass, thinning to a quiet whisper",
          { { size, 180 }, { density, 80 }, { spray, 0.05f }, { fall, semitones (12) }, { regen, 0.55f }, { blend, 0.6f },
            { damp, 0.85f } },
          {}, {}, {} },

        // Modulation ----------------------------------------------------------------------------------------------
        { "Dice Garden", "random steps with chaos throw the density, scatter and direction around",
          { { size, 120 }, { density, 30 }, { spray, 0.3f }, { regen, 0.4f }, { blend, 0.7f }, { reverse, 0 } },
          { { 1, randomShape, 1.5f, nullptr, 1.0f, 0, 0.6f } },
          { { density, 1, 0.35f, both }, { spray, 1, 0.5f, up }, { reverse, 1, 0.6f, up } },
          { { 1, { 0.8f, -0.4f, 0.1f, -0.9f, 0.5f, 0.3f, -0.7f, 0.9f, -0.2f, 0.6f, -0.5f, 0.0f, 0.7f, -0.8f, 0.2f, -0.1f } } } },

        { "Tide Clock", "grain size, colour and density rise and fall with the bar",
          { { size, 300 }, { density, 40 }, { spray, 0.5f }, { regen, 0.5f }, { blend, 0.7f }, { damp, -0.4f } },
          { { 1, triangle, 1, "1" }, { 2, sine, 1, "2" }, { 3, ramp, 1, "1/4" } },
          { { size, 1, 0.35f, both }, { damp, 2, 0.25f, both }, { density, 3, 0.3f, down } }, {} },

        { "Weather Vane", "a slow random drift of pitch, colour and mix, never the same twice",
          { { size, 500 }, { density, 35 }, { spray, 0.5f }, { regen, 0.55f }, { blend, 0.6f }, { damp, -0.35f } },
          { { 1, randomShape, 0.05f, nullptr, 1.0f, 0, 0.3f, -0.4f }, { 2, sine, 0.11f, nullptr, 1.0f, 0, 0.4f } },
          { { fall, 1, 0.03f, both }, { damp, 1, 0.2f, both }, { blend, 2, 0.2f, both } },
          { { 1, { 0.1f, 0.6f, -0.3f, -0.8f, 0.2f, 0.9f, 0.4f, -0.5f, -0.1f, 0.7f, -0.6f, 0.3f, 0.8f, -0.2f, -0.9f, 0.5f } } } },
    };

    // The name comes from the parameter layout's list and not from the constants above, so the
    // recipe uses the same word as the plug-in's own choice. The number has to be a position in
    // that list.
    juce::String shapeName (int shape)
    {
        return lfoShapeChoices()[shape];
    }

    // The musical meaning of a "fall", which the editor shows as a share of its two octaves each way.
    juce::String intervalOf (float fallValue)
    {
        // Undoes semitones: a fall of 7 / 24 comes back as 7, give or take float rounding.
        const auto st = fallValue * 24.0f;
        const auto whole = juce::roundToInt (st);
        // Zero counts as down here, but that does not show, since the case for 0 below leaves the
        // direction out.
        const auto direction = st > 0 ? " up" : " down";

        // The way through a division by 24 and back need not land on the exact whole number, so
        // the comparison allows for rounding. semitones (0.5f) comes back as 0.5, is no whole
        // number and reads "a quarter tone up"; -1.5 / 24 reads "1.5 semitones down", with the
        // sign moved into the word.
        if (! juce::approximatelyEqual (st, (float) whole))
            return juce::approximatelyEqual (std::abs (st), 0.5f) ? juce::String ("a quarter tone") + direction
                                                                  : juce::String (std::abs (st), 1) + " semitones" + direction;

        // Switching on the size alone lets both directions share a name: -12 gives "an octave
        // down" and 12 "an octave up". An interval without a case of its own is counted out, so 19
        // gives "19 semitones up".
        switch (std::abs (whole))
        {
            case 0:  return "the pitch as played";
            case 5:  return juce::String ("a fourth") + direction;
            case 7:  return juce::String ("a fifth") + direction;
            case 12: return juce::String ("an octave") + direction;
            case 24: return juce::String ("two octaves") + direction;
            default: return juce::String (std::abs (whole)) + " semitones" + direction;
        }
    }

    // A tempo division as the rate row shows it (the division, its unit button reading "bpm") and as a
    // musician counts it.
    juce::String divisionText (const juce::String& division)
    {
        // division is a juce::String, so these comparisons look at the text; on the table's const
        // char* they would compare addresses. A division with no wording here ends the chain as an
        // empty string, which the next statement tests.
        const auto length = division == "1/16" ? "a sixteenth note" : division == "1/8" ? "an eighth note"
                          : division == "1/4" ? "a beat" : division == "1/2" ? "half a bar"
                          : division == "1" ? "a bar" : division == "2" ? "two bars" : division == "4" ? "four bars" : "";
        // "1/8" becomes "1/8 bpm (an eighth note)". Without a wording the brackets are dropped as
        // well, leaving the division and its unit.
        return division + " bpm" + (juce::String (length).isNotEmpty() ? " (" + juce::String (length) + ")" : juce::String());
    }

    // Every value as the editor's row shows it ("45.0 ms", "6.00 hz", "50 %"), choices by their names.
    juce::String valueText (const Value& v)
    {
        // Made a String so that the tests below compare the ID's text and not pointers.
        const juce::String id (v.parameterId);

        // The special cases have to come before the last line, which formats whatever is left as a
        // percentage. A choice is stored as a float, so blendMode, 1.0, is cast to index 1 of its
        // list.
        if (id == feedbackMode)   return "feedback " + feedbackModeChoices()[(int) v.value];
        if (id == contentionMode) return "clip " + clipModeChoices()[(int) v.value];
        if (id == size)           return "size " + HSlider::formatValue (v.value, false, "ms");
        if (id == density)        return "density " + HSlider::formatValue (v.value, false, "hz");
        if (id == level)          return "level " + HSlider::formatValue (v.value, false, "db");
        // A percentage alone does not tell the pitch, so the interval follows it: a fall of 7 / 24
        // ends in "(a fifth up)".
        if (id == fall)           return "fall " + HSlider::formatValue (v.value, true, "%") + " (" + intervalOf (v.value) + ")";

        // Anything that gets here is printed under its bare ID and as a share of one. A parameter
        // with another unit, or a choice, needs its own line above before a design uses it, or its
        // number would read as a percentage.
        return id + " " + HSlider::formatValue (v.value, true, "%");
    }

    // Number, shape, rate, depth and phase are printed for every LFO, even at their defaults,
    // while chaos and lag appear only when they are in use.
    juce::String lfoText (const Lfo& lfo)
    {
        // The division decides which rate is shown. { 1, square, 1, "1/8", 1.0f } ends this part
        // with "at 1/8 bpm (an eighth note)" and its rate of 1 is not mentioned; with a null
        // division the rate is printed in hz. The null test must stay in front, because
        // divisionText builds a String from the pointer and compares it.
        juce::StringArray parts { "lfo " + juce::String (lfo.number) + " " + shapeName (lfo.shape) + " at "
                                  + (lfo.division != nullptr ? divisionText (lfo.division) : HSlider::formatValue (lfo.rateHz, false, "hz")) };
        parts.add ("depth " + HSlider::formatValue (lfo.depth, true, "%"));
        parts.add ("phase " + HSlider::formatValue (lfo.phaseDegrees, false, "deg"));

        if (lfo.chaos > 0)
            parts.add ("chaos " + HSlider::formatValue (lfo.chaos, true, "%"));

        // Lag is used with either sign, 0.6 in one design and -0.4 in another, so the test is for
        // anything but zero, where chaos above is tested for more than zero.
        if (lfo.lag != 0)
            parts.add ("lag " + HSlider::formatValue (lfo.lag, true, "%"));

        return parts.joinIntoString (", ");
    }
}

// The same table on every call, so references into it stay good while the program runs. It is
// filled during static initialisation: a static object in another source file must not call this
// from its own initialiser, because the table may not have been built by then.
const std::vector<Preset>& bank()
{
    return designs;
}

// Gives one line: the values separated by commas, then for each LFO a "; " and its settings,
// ending in what it moves. { level, 1, 0.8f, down } adds the target's ID followed by " down by
// 80%" to the clause of LFO 1.
juce::String recipe (const Preset& preset)
{
    juce::StringArray parts;

    // Values keep the order of the table, and a parameter the design does not set is left out, so
    // the text does not say which defaults apply.
    for (const auto& v : preset.values)
        parts.add (valueText (v));

    // Collects the LFO clauses first; the values are put in front of them at index 0 once the loop
    // is done.
    juce::StringArray lfos;

    // Each LFO with everything its block shows, then what it moves, in which direction and by how much, as the
    // assignment popup shows the depth.
    for (const auto& lfo : preset.lfos)
    {
        // Starts empty for each LFO. The assignments are one flat list for the preset, so it is
        // gone through once per LFO and only those with its number are taken, in table order. An
        // LFO with three of them gets all three in one clause, joined by " and ".
        juce::StringArray routes;

        // The rounding matters: 0.35 as a float is slightly below 0.35, so times 100 it is just
        // under 35 and a bare cast to int would print 34. Depths finer than a percent lose their
        // fraction.
        for (const auto& a : preset.assignments)
            if (a.lfo == lfo.number)
                routes.add (juce::String (a.target) + (a.direction == up ? " up" : a.direction == down ? " down" : " both ways")
                            + " by " + juce::String ((int) std::round (a.depth * 100.0)) + "%");

        // Counts on each LFO having at least one assignment, as those in the table do; with none,
        // the clause would stop after "moves".
        lfos.add (lfoText (lfo) + ", moves " + routes.joinIntoString (" and "));
    }

    // Values, then one clause per LFO: "; " keeps each LFO's own list of settings together.
    lfos.insert (0, parts.joinIntoString (", "));
    // A preset without LFOs leaves only the values in the list, so no "; " is printed.
    return lfos.joinIntoString ("; ");
}
}
