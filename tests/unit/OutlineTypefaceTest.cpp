// The typeface the Windows editor draws with, read from the embedded face's outlines by our own code, must draw
// exactly what the framework draws on Linux from the same face through FreeType.

#include "editor/look/OutlineTypeface.h"
#include "tests/support/JuceTestPrinters.h"

#include <VantaroResources.h>

#include <gtest/gtest.h>

namespace
{
    const void* const embeddedFace = VantaroResources::SpaceGrotesk_ttf;
    const auto embeddedFaceSize = (size_t) VantaroResources::SpaceGrotesk_ttfSize;

    class OutlineTypeface : public ::testing::Test
    {
    protected:
        juce::Typeface::Ptr outlines = createOutlineTypeface (embeddedFace, embeddedFaceSize, "Vantaro UI");
        juce::Typeface::Ptr freeType = juce::Typeface::createSystemTypefaceFor (embeddedFace, embeddedFaceSize);
    };
}

TEST_F (OutlineTypeface, HasTheNameItWasGivenAndFreeTypesAscentAndDescent)
{
    ASSERT_NE (outlines, nullptr);
    ASSERT_NE (freeType, nullptr);
    EXPECT_EQ (outlines->getName(), "Vantaro UI");
    EXPECT_FLOAT_EQ (outlines->getAscent(), freeType->getAscent());
    EXPECT_FLOAT_EQ (outlines->getDescent(), freeType->getDescent());
}

TEST_F (OutlineTypeface, DrawsAndAdvancesEveryCharacterAsFreeTypeDoes)
{
    ASSERT_NE (outlines, nullptr);
    ASSERT_NE (freeType, nullptr);

    // Basic Latin to Latin Extended-A (plain letters and letters composed of others), letters and quotes built from
    // scaled components (U+0259, U+02BB, U+2018, U+201C), dashes, ellipsis, euro and arrows, and characters the
    // face lacks (both draw its missing glyph).
    juce::String text;

    for (juce::juce_wchar c = 0x20; c < 0x180; ++c)
        if (c < 0x7F || c >= 0xA0)
            text += juce::String::charToString (c);

    text += juce::String (juce::CharPointer_UTF8 ("\xc9\x99\xca\xbb\xe2\x80\x98\xe2\x80\x9c"
                                                  "\xe2\x80\x93\xe2\x80\x94\xe2\x80\xa6\xe2\x82\xac\xe2\x86\x90\xe2\x86\x92"
                                                  "\xe2\x9c\x93\xe3\x81\x82\xe4\xb8\xad"));

    juce::Array<int> outlineGlyphs, freeTypeGlyphs;
    juce::Array<float> outlineOffsets, freeTypeOffsets;
    outlines->getGlyphPositions (text, outlineGlyphs, outlineOffsets);
    freeType->getGlyphPositions (text, freeTypeGlyphs, freeTypeOffsets);

    ASSERT_EQ (outlineGlyphs, freeTypeGlyphs);
    ASSERT_EQ (outlineOffsets.size(), freeTypeOffsets.size());

    for (int i = 0; i < outlineGlyphs.size(); ++i)
    {
        const auto character = text.substring (i, i + 1);
        EXPECT_FLOAT_EQ (outlineOffsets[i + 1] - outlineOffsets[i], freeTypeOffsets[i + 1] - freeTypeOffsets[i])
            << "advance of '" << character << "' (U+" << juce::String::toHexString ((int) text[i]) << ")";

        juce::Path outline, reference;
        outlines->getOutlineForGlyph (outlineGlyphs[i], outline);
        freeType->getOutlineForGlyph (freeTypeGlyphs[i], reference);
        EXPECT_EQ (outline.toString(), reference.toString())
            << "outline of '" << character << "' (U+" << juce::String::toHexString ((int) text[i]) << ")";
    }
}

TEST (OutlineTypefaceData, RefusesWhatIsNotASingleTrueTypeFace)
{
    const auto* face = static_cast<const uint8_t*> (embeddedFace);
    const auto withHeader = [face] (const char* tag)
    {
        std::vector<uint8_t> copy (face, face + embeddedFaceSize);
        std::copy (tag, tag + 4, copy.begin());
        return copy;
    };

    const auto collection = withHeader ("ttcf");
    const auto compactOutlines = withHeader ("OTTO");   // PostScript outlines, which this does not read

    const struct { const char* what; const void* data; size_t size; } cases[] = {
        { "no data",                  nullptr,                0 },
        { "a truncated header",       face,                   10 },
        { "a truncated directory",    face,                   100 },
        { "a font collection",        collection.data(),      collection.size() },
        { "PostScript outlines",      compactOutlines.data(), compactOutlines.size() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (createOutlineTypeface (c.data, c.size, "x"), nullptr) << c.what;
}
