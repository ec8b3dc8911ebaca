/*
 * Turns TrueType outlines held in memory into glyph paths for the framework's text drawing. The
 * factory opens the face, which checks the tables and reads the metrics, and wraps it in a
 * typeface that loads a glyph when the framework asks for a character. Loading maps the character
 * to a glyph number, tries the fallback if that is 0, then decodes contours in font units and
 * converts them to a path at height 1. Simple and composite glyphs share one entry point, and
 * composites call back into it for their components. The parsed face holds views into the caller's
 * bytes, not copies.
 */
#include "editor/look/OutlineTypeface.h"

#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

namespace
{
    //==============================================================================
    // The font file format is big-endian; every read goes through a span that checks its bounds.
    struct Span
    {
        // A view that does not own its bytes. The default, null with size 0, stands for a missing
        // table, and reads from it give 0.
        const uint8_t* data = nullptr;
        size_t size = 0;

        // Written with a subtraction because offset + count could wrap around for huge offsets
        // from the file. With size 10, offset 8 and count 2 pass, while offset 9 and count 2 fail.
        bool has (size_t offset, size_t count) const { return offset <= size && count <= size - offset; }

        // A read past the end yields 0 instead of failing, so callers for whom 0 would be a
        // plausible value must check the size themselves.
        uint16_t u16 (size_t at) const { return has (at, 2) ? (uint16_t) ((data[at] << 8) | data[at + 1]) : 0; }
        int16_t s16 (size_t at) const  { return (int16_t) u16 (at); }
        uint32_t u32 (size_t at) const { return ((uint32_t) u16 (at) << 16) | u16 (at + 2); }

        Span sub (size_t offset, size_t count) const
        {
            // A range that does not fit gives an empty span, not a shortened one, so a truncated
            // table looks the same as an absent one.
            return has (offset, count) ? Span { data + offset, count } : Span {};
        }
    };

    // Looks a table up by its four-byte tag in the directory at the start of the file. The first
    // match wins, and an empty span means the table is absent or reaches past the end of the file.
    Span findTable (Span file, const char* tag)
    {
        const auto numTables = file.u16 (4);

        for (size_t i = 0; i < numTables; ++i)
        {
            // The directory starts after a 12-byte header and its records take 16 bytes, with the
            // table's offset at byte 8 and its length at byte 12. Record 2 therefore begins at
            // byte 44.
            const auto record = 12 + 16 * i;

            if (file.has (record, 16) && std::memcmp (file.data + record, tag, 4) == 0)
                return file.sub (file.u32 (record + 8), file.u32 (record + 12));
        }

        return {};
    }

    // A 2.14 fixed-point component transform applied as FreeType applies it (16.16, each product rounded), so that
    // scaled components land on the same font units.
    int32_t mulFix (int64_t a, int64_t b)
    {
        // The sign is taken off before rounding so that halves round away from zero on both sides:
        // 3 times 0x8000 (0.5) gives 2 and -3 gives -2, where shifting the signed product would
        // give -1.
        const auto negative = (a < 0) != (b < 0);
        const auto product = ((a < 0 ? -a : a) * (b < 0 ? -b : b) + 0x8000) >> 16;
        return (int32_t) (negative ? -product : product);
    }

    // One outline point in font units, with y growing upwards. Off-curve points are control points
    // that the path bends towards.
    struct Point
    {
        int32_t x = 0, y = 0;
        bool onCurve = true;
    };

    using Contour = std::vector<Point>;

    //==============================================================================
    class TrueTypeFace
    {
    public:
        // Checks the table sizes once, so later lookups can index the metrics and glyph offsets
        // for any glyph number below numGlyphs. Every failed check gives nullopt, so no
        // half-filled face leaves this method.
        static std::optional<TrueTypeFace> open (const void* data, size_t size)
        {
            TrueTypeFace face;
            face.file = { static_cast<const uint8_t*> (data), size };

            const auto version = face.file.u32 (0);

            if (data == nullptr || (version != 0x00010000 && version != 0x74727565))   // 1.0 or 'true'
                return std::nullopt;

            const auto head = findTable (face.file, "head");
            const auto maxp = findTable (face.file, "maxp");
            const auto hhea = findTable (face.file, "hhea");
            face.hmtx = findTable (face.file, "hmtx");
            face.loca = findTable (face.file, "loca");
            face.glyf = findTable (face.file, "glyf");

            // The minimum sizes cover the fixed fields read below, such as the offset format at
            // byte 50 of head and the metric count at byte 34 of hhea.
            if (head.size < 54 || maxp.size < 6 || hhea.size < 36 || face.hmtx.size == 0 || face.loca.size == 0
                || face.glyf.size == 0 || ! face.findCharacterMap())
                return std::nullopt;

            face.longOffsets = head.s16 (50) != 0;
            face.numGlyphs = maxp.u16 (4);
            face.numHMetrics = hhea.u16 (34);

            // At least one metric is needed because advance() falls back to the last one. The
            // offset table needs numGlyphs + 1 entries, since a glyph's end is the start of the
            // next.
            if (face.numHMetrics == 0 || ! face.hmtx.has (0, 4 * (size_t) face.numHMetrics)
                || ! face.loca.has (0, (face.longOffsets ? 4u : 2u) * ((size_t) face.numGlyphs + 1)))
                return std::nullopt;

            // The vertical extent FreeType reports: the typographic metrics when the face asks for them (bit 7 of
            // fsSelection), otherwise the horizontal header's, falling back as FreeType does when those are zero.
            const auto os2 = findTable (face.file, "OS/2");
            const auto hasOs2 = os2.size >= 78;
            const auto useTypo = hasOs2 && (os2.u16 (62) & 0x80) != 0;

            face.ascender = useTypo ? os2.s16 (68) : hhea.s16 (4);
            face.descender = useTypo ? os2.s16 (70) : hhea.s16 (6);

            if (face.ascender == 0 && face.descender == 0 && hasOs2)
            {
                face.ascender = os2.s16 (68);
                face.descender = os2.s16 (70);

                if (face.ascender == 0 && face.descender == 0)
                {
                    face.ascender = os2.u16 (74);
                    face.descender = -(int) os2.u16 (76);
                }
            }

            // The height becomes the divisor when glyphs are scaled, so a zero or negative extent
            // is refused here.
            if (face.ascender - face.descender <= 0)
                return std::nullopt;

            return face;
        }

        // The descender is negative below the baseline, so subtracting it adds its depth: 800 and
        // -200 give 1000.
        int height() const   { return ascender - descender; }
        int ascent() const   { return ascender; }

        // The glyph a character maps to; 0 (the face's "missing" glyph) when it maps to none, as FreeType answers.
        int glyphFor (uint32_t c) const
        {
            if (cmapFormat == 12)
            {
                const auto groups = cmap.u32 (12);

                // The group count comes from the file, so the walk also stops where the table
                // ends. A group maps consecutive characters to consecutive glyphs: if it starts at
                // 0x4E00 with glyph 200, character 0x4E05 gives 205.
                for (size_t i = 0; i < groups && cmap.has (16 + 12 * i, 12); ++i)
                {
                    const auto start = cmap.u32 (16 + 12 * i), end = cmap.u32 (20 + 12 * i);

                    if (c >= start && c <= end)
                        return (int) (cmap.u32 (24 + 12 * i) + (c - start));
                }

                return 0;
            }

            // Format 4 holds 16-bit character codes, so anything above has no entry to find.
            if (c > 0xFFFF)
                return 0;

            // The table stores twice the segment count. Four parallel arrays follow, with a
            // padding word after the first: for 3 segments the ends lie at 14, the starts at 22,
            // the deltas at 28 and the range offsets at 34.
            const auto segments = (size_t) cmap.u16 (6) / 2;
            const size_t ends = 14, starts = ends + 2 + 2 * segments, deltas = starts + 2 * segments,
                         ranges = deltas + 2 * segments;

            for (size_t i = 0; i < segments; ++i)
            {
                // Segments are sorted by their end, so the first one ending at or after the
                // character is the only candidate. If it starts later, the character lies in a
                // gap.
                if (c > cmap.u16 (ends + 2 * i))
                    continue;

                const auto start = cmap.u16 (starts + 2 * i);

                if (c < start)
                    return 0;

                const auto delta = cmap.u16 (deltas + 2 * i);
                const auto rangeOffset = cmap.u16 (ranges + 2 * i);

                // The sum is meant to wrap at 16 bits: character 65 with delta 65472 adds up to
                // 65537, which is glyph 1.
                if (rangeOffset == 0)
                    return (uint16_t) (c + delta);

                // The range offset counts bytes from its own position in the array, hence the
                // address of that entry in the sum. A stored 0 means no glyph and must stay 0, so
                // the delta is not added to it.
                const auto glyph = cmap.u16 (ranges + 2 * i + rangeOffset + 2 * (c - start));
                return glyph == 0 ? 0 : (uint16_t) (glyph + delta);
            }

            return 0;
        }

        int advance (int glyph) const
        {
            // Glyphs beyond the last full metric share its advance. With 3 metrics, glyph 7 reads
            // entry 2, at byte 8.
            return hmtx.u16 (4 * (size_t) std::min (glyph, numHMetrics - 1));
        }

        // The glyph's contours in font units and its advance; false when the glyph data is damaged.
        bool outline (int glyph, std::vector<Contour>& contours, int& advanceWidth, int depth = 0) const
        {
            // Composites come back here for their components, so the depth limit ends the
            // recursion when damaged data makes a glyph contain itself.
            if (glyph < 0 || glyph >= numGlyphs || depth > 8)
                return false;

            // Set before the outline is looked at, so an empty glyph such as a space still gets
            // its width. A composite may replace it later.
            advanceWidth = advance (glyph);
            const auto start = locaEntry (glyph), end = locaEntry (glyph + 1);

            if (end <= start)
                return end == start;   // no outline at all, as for a space

            const auto data = glyf.sub (start, end - start);
            const auto numContours = data.s16 (0);

            if (data.size < 10)
                return false;

            // A negative contour count marks a composite. Both readers append to contours and may
            // leave some there on failure, so callers must drop the result when this returns
            // false.
            return numContours >= 0 ? simpleOutline (data, (size_t) numContours, contours)
                                    : compositeOutline (data, contours, advanceWidth, depth);
        }

    private:
        Span file, cmap, hmtx, loca, glyf;
        int cmapFormat = 0;
        bool longOffsets = false;
        int numGlyphs = 0, numHMetrics = 0, ascender = 0, descender = 0;

        // A Unicode map, preferring the full-repertoire format 12 to the basic-plane format 4, as FreeType does.
        bool findCharacterMap()
        {
            const auto table = findTable (file, "cmap");
            const auto count = table.u16 (2);

            // The format is the outer loop so that a format 12 map wins wherever it stands in the
            // list. A map whose stated length does not fit yields an empty span, and the search
            // goes on.
            for (const auto wanted : { 12, 4 })
                for (size_t i = 0; i < count; ++i)
                {
                    const auto platform = table.u16 (4 + 8 * i), encoding = table.u16 (6 + 8 * i);
                    const auto offset = (size_t) table.u32 (8 + 8 * i);
                    const auto unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));

                    if (! unicode || table.u16 (offset) != wanted)
                        continue;

                    // The two formats keep their length in different places: 32 bits at byte 4 in
                    // format 12, 16 bits at byte 2 in format 4.
                    const auto length = wanted == 12 ? (size_t) table.u32 (offset + 4) : (size_t) table.u16 (offset + 2);
                    cmap = table.sub (offset, length);
                    cmapFormat = wanted;

                    if (cmap.size > 0)
                        return true;
                }

            return false;
        }

        size_t locaEntry (int glyph) const
        {
            // Short entries store half the byte offset, so a stored 150 means byte 300. Long
            // entries hold the offset itself.
            return longOffsets ? (size_t) loca.u32 (4 * (size_t) glyph) : 2 * (size_t) loca.u16 (2 * (size_t) glyph);
        }

        // Decodes the packed arrays in their stored order: contour ends, instructions, flags, all
        // x values, all y values. Each array starts where the previous one stops, so a miscounted
        // byte would shift everything after it.
        static bool simpleOutline (Span data, size_t numContours, std::vector<Contour>& contours)
        {
            std::vector<size_t> endPoints;

            for (size_t i = 0; i < numContours; ++i)
                endPoints.push_back (data.u16 (10 + 2 * i));

            // Points are numbered across the whole glyph, so the last contour's end gives the
            // total: ends 3 and 7 mean 8 points, split into 0 to 3 and 4 to 7.
            const size_t numPoints = numContours == 0 ? 0 : endPoints.back() + 1;
            auto at = 10 + 2 * numContours;
            at += 2 + (size_t) data.u16 (at);   // hinting instructions are not used

            if (! data.has (at, 0))
                return false;

            std::vector<uint8_t> flags;

            while (flags.size() < numPoints && data.has (at, 1))
            {
                const auto flag = data.data[at++];
                flags.push_back (flag);

                // Bit 0x08 says that the next byte counts extra copies of this flag: a count of 3
                // makes four equal flags. Copies beyond the number of points are dropped.
                if ((flag & 0x08) != 0 && data.has (at, 1))
                    for (auto repeat = data.data[at++]; repeat > 0 && flags.size() < numPoints; --repeat)
                        flags.push_back (flag);
            }

            if (flags.size() != numPoints)
                return false;

            std::vector<Point> points (numPoints);

            // x then y: a short coordinate is one unsigned byte with its sign in the flags; a long one is a signed
            // word; "same" repeats the previous value.
            for (const auto& [shortFlag, sameFlag, isX] : { std::tuple { 0x02, 0x10, true }, std::tuple { 0x04, 0x20, false } })
            {
                // Coordinates are stored as differences from the previous point, so value is a
                // running sum that starts again at 0 for each axis.
                int32_t value = 0;

                for (size_t i = 0; i < numPoints; ++i)
                {
                    if ((flags[i] & shortFlag) != 0)
                    {
                        if (! data.has (at, 1))
                            return false;

                        const auto magnitude = (int32_t) data.data[at++];
                        // For a short coordinate the "same" bit holds the sign instead: a byte of
                        // 5 adds 5 when it is set and subtracts 5 when it is clear.
                        value += (flags[i] & sameFlag) != 0 ? magnitude : -magnitude;
                    }
                    else if ((flags[i] & sameFlag) == 0)
                    {
                        if (! data.has (at, 2))
                            return false;

                        value += data.s16 (at);
                        at += 2;
                    }

                    (isX ? points[i].x : points[i].y) = value;
                    points[i].onCurve = (flags[i] & 0x01) != 0;
                }
            }

            size_t first = 0;

            for (const auto last : endPoints)
            {
                // Ends must increase and stay within the points. This also keeps contours from
                // being empty, which addContour relies on when it takes the last index.
                if (last < first || last >= numPoints)
                    return false;

                contours.emplace_back (points.begin() + (long) first, points.begin() + (long) last + 1);
                first = last + 1;
            }

            return true;
        }

        // Builds a glyph from other glyphs. Each component is read in full through outline(), then
        // transformed, moved and appended, until a record lacks the flag that announces another.
        bool compositeOutline (Span data, std::vector<Contour>& contours, int& advanceWidth, int depth) const
        {
            size_t at = 10;

            for (;;)
            {
                if (! data.has (at, 4))
                    return false;

                const auto flags = data.u16 (at);
                const auto component = data.u16 (at + 2);
                at += 4;

                int32_t dx = 0, dy = 0;

                if (! data.has (at, (flags & 0x0001) != 0 ? 4 : 2))
                    return false;

                // Bit 0x0001 selects two signed words for the offsets; otherwise they are two
                // signed bytes.
                if ((flags & 0x0001) != 0) { dx = data.s16 (at); dy = data.s16 (at + 2); at += 4; }
                else                       { dx = (int8_t) data.data[at]; dy = (int8_t) data.data[at + 1]; at += 2; }

                // Components placed by matching points are not supported (fonts made today place them by offset).
                if ((flags & 0x0002) == 0)
                    return false;

                int32_t xx = 0x10000, yx = 0, xy = 0, yy = 0x10000;   // 16.16, from the 2.14 values

                // Multiplying by 4 takes 14 fraction bits to 16: 0x2000 (0.5) becomes 0x8000. At
                // most one of the three forms is present, and without any the identity stays.
                if ((flags & 0x0008) != 0)      { xx = yy = data.s16 (at) * 4; at += 2; }
                else if ((flags & 0x0040) != 0) { xx = data.s16 (at) * 4; yy = data.s16 (at + 2) * 4; at += 4; }
                else if ((flags & 0x0080) != 0)
                {
                    xx = data.s16 (at) * 4; yx = data.s16 (at + 2) * 4; xy = data.s16 (at + 4) * 4; yy = data.s16 (at + 6) * 4;
                    at += 8;
                }

                const auto transformed = xx != 0x10000 || yx != 0 || xy != 0 || yy != 0x10000;

                if (transformed && (flags & 0x0800) != 0)   // the offset is scaled with the component
                {
                    // Both old values are kept because the second line still needs the x offset
                    // after the first has overwritten it.
                    const auto ox = dx, oy = dy;
                    dx = mulFix (ox, xx) + mulFix (oy, xy);
                    dy = mulFix (ox, yx) + mulFix (oy, yy);
                }

                // Collected apart from contours so that this component's transform does not touch
                // the components appended before it.
                std::vector<Contour> parts;
                int componentAdvance = 0;

                if (! outline (component, parts, componentAdvance, depth + 1))
                    return false;

                if ((flags & 0x0200) != 0)   // the composite takes this component's metrics
                    advanceWidth = componentAdvance;

                for (auto& part : parts)
                {
                    for (auto& p : part)
                    {
                        if (transformed)
                        {
                            const auto x = p.x, y = p.y;
                            p.x = mulFix (x, xx) + mulFix (y, xy);
                            p.y = mulFix (x, yx) + mulFix (y, yy);
                        }

                        // The offset is added after the transform, so it is not scaled along with
                        // the points.
                        p.x += dx;
                        p.y += dy;
                    }

                    contours.push_back (std::move (part));
                }

                if ((flags & 0x0020) == 0)   // no more components
                    return true;
            }
        }
    };

    //==============================================================================
    class OutlineTypeface final : public juce::CustomTypeface
    {
    public:
        // The ascent is passed as a share of the full height: 800 of 1000 gives 0.8. It is read
        // from the member because f has already been moved from.
        OutlineTypeface (TrueTypeFace f, const juce::String& familyName, FallbackFaceLookup fallback)
            : face (std::move (f)), fallbackFor (std::move (fallback))
        {
            setCharacteristics (familyName, {}, (float) face.ascent() / (float) face.height(), L' ');
        }

    protected:
        bool loadGlyphIfPossible (juce::juce_wchar character) override
        {
            const auto glyph = face.glyphFor ((uint32_t) character);

            // The fallback is tried before our own outline. If it has nothing to offer, loading
            // goes on with glyph 0, which draws the missing-glyph shape.
            if (glyph == 0 && fallbackFor != nullptr && copyGlyphFromFallback (character))
                return true;

            std::vector<Contour> contours;
            int advance = 0;

            if (! face.outline (glyph, contours, advance))
                return false;

            // Font units become fractions of the height, for the path and the advance alike: with
            // a height of 1000, an advance of 500 becomes 0.5.
            const auto scale = 1.0f / (float) face.height();
            juce::Path shape;

            for (const auto& contour : contours)
                addContour (shape, contour, scale);

            addGlyph (character, shape, (float) advance * scale);
            return true;
        }

    private:
        TrueTypeFace face;
        FallbackFaceLookup fallbackFor;

        // Typefaces are normalised to a height of 1 with the baseline at 0, so the other face's glyph fits as it
        // is. Taken as a glyph of ours, it never reaches the framework's own fallback, whose glyph numbers are not
        // characters on every platform.
        bool copyGlyphFromFallback (juce::juce_wchar character)
        {
            const auto other = fallbackFor (character);

            // A fallback that hands back this very typeface would send the request round in a
            // circle.
            if (other == nullptr || other.get() == this)
                return false;

            juce::Array<int> glyphNumbers;
            juce::Array<float> offsets;
            other->getGlyphPositions (juce::String::charToString (character), glyphNumbers, offsets);

            // One glyph comes with two offsets, its start and its end, and the second serves as
            // the advance. A character that yields no glyph or several cannot be stored as one, so
            // it is refused.
            if (glyphNumbers.size() != 1 || offsets.size() != 2)
                return false;

            juce::Path shape;
            other->getOutlineForGlyph (glyphNumbers.getFirst(), shape);
            addGlyph (character, shape, offsets[1]);
            return true;
        }

        // On-curve points are joined by lines, off-curve points are quadratic controls with an implied on-curve
        // point between two of them: the same walk, in the same order, as the framework's FreeType reader makes,
        // so the paths come out identical.
        static void addContour (juce::Path& shape, const Contour& points, float scale)
        {
            const auto x = [scale] (const Point& p) { return scale * (float) p.x; };
            // Font y grows upwards and path y downwards, hence the minus sign: with a height of
            // 1000, y = 700 becomes -0.7.
            const auto y = [scale] (const Point& p) { return -scale * (float) p.y; };
            const auto last = points.size() - 1;

            for (size_t i = 0; i < points.size(); ++i)
            {
                const auto& p = points[i];

                if (i == 0)
                {
                    // A contour that opens with a control point has no start of its own. It starts
                    // at the last point if that is on the curve, otherwise halfway between the
                    // two.
                    if (! p.onCurve)
                    {
                        const auto& end = points[last];
                        const auto endX = end.onCurve ? x (end) : (x (p) + x (end)) * 0.5f;
                        const auto endY = end.onCurve ? y (end) : (y (p) + y (end)) * 0.5f;
                        shape.startNewSubPath (endX, endY);
                    }
                    else
                    {
                        shape.startNewSubPath (x (p), y (p));
                    }
                }

                if (p.onCurve)
                {
                    if (i != 0)
                        shape.lineTo (x (p), y (p));
                }
                else
                {
                    // The next point wraps round to the first so that a control point at the end
                    // of the list still closes the contour.
                    const auto& next = points[i == last ? 0 : i + 1];
                    auto x2 = x (next), y2 = y (next);

                    if (! next.onCurve)
                    {
                        // Two control points in a row meet at their midpoint: x values of 0 and
                        // 100 end this curve at 50. The next one stays in the walk as the control
                        // of the following curve.
                        x2 = (x (p) + x2) * 0.5f;
                        y2 = (y (p) + y2) * 0.5f;
                    }
                    else
                    {
                        // The curve ends on this point, so it is skipped; otherwise a line of no
                        // length would follow.
                        ++i;
                    }

                    shape.quadraticTo (x (p), y (p), x2, y2);
                }
            }

            shape.closeSubPath();
        }
    };
}

juce::Typeface::Ptr createOutlineTypeface (const void* faceData, size_t size, const juce::String& name,
                                           FallbackFaceLookup fallbackFor)
{
    if (auto face = TrueTypeFace::open (faceData, size))
        return new OutlineTypeface (std::move (*face), name, std::move (fallbackFor));

    return nullptr;
}
