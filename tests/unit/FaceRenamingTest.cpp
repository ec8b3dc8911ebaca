/*
 * Checks that giving an embedded TrueType face a new family name changes how it is identified and
 * nothing about how it draws. The fixture makes the renamed bytes afresh for each of its tests,
 * which then examine them as name records, as raw big-endian table data and as a typeface loaded
 * by JUCE. The last test works without the fixture: it passes unsuitable faces and names, and
 * takes an empty result as the refusal.
 */
#include "tests/support/FaceRenaming.h"
#include "tests/support/JuceTestPrinters.h"

#include <VantaroResources.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    const void* const embeddedFace = VantaroResources::SpaceGrotesk_ttf;
    const auto embeddedFaceSize = (size_t) VantaroResources::SpaceGrotesk_ttfSize;
    // Twenty ASCII characters, so it fits the 31 that GDI allows, and its spaces let the test see
    // them dropped from the PostScript name.
    const std::string newName = "Vantaro UI Test Face";

    uint32_t read32 (const std::vector<uint8_t>& data, size_t at)
    {
        // Font data is big-endian: bytes 00 01 00 00 read as 65536. Nothing checks bounds here, so
        // the caller must ensure that at + 3 is inside the data.
        return ((uint32_t) data[at] << 24) | ((uint32_t) data[at + 1] << 16) | ((uint32_t) data[at + 2] << 8) | data[at + 3];
    }

    // Adds up big-endian words and lets the sum wrap at 32 bits, as font checksums do. The range
    // must lie within data, which the table test asserts before it calls this.
    uint32_t checksum (const std::vector<uint8_t>& data, size_t offset, size_t length)
    {
        auto padded = std::vector<uint8_t> (data.begin() + (long) offset, data.begin() + (long) (offset + length));
        // Rounds up to whole words with zeros, so that read32 stays inside the copy: 5 bytes
        // become 8, and 8 stay 8.
        padded.resize ((padded.size() + 3) & ~(size_t) 3, 0);
        uint32_t sum = 0;

        for (size_t i = 0; i < padded.size(); i += 4)
            sum += read32 (padded, i);

        return sum;
    }

    // Keeps one text per name ID from the Windows platform's records (3). Where an ID occurs more
    // than once, the last record wins.
    std::map<uint16_t, std::string> windowsNames (const void* face, size_t size)
    {
        std::map<uint16_t, std::string> names;

        for (const auto& n : FaceRenaming::readNames (face, size))
            if (n.platformId == 3)
                names[n.nameId] = n.text;

        return names;
    }

    class RenamedEmbeddedFace : public ::testing::Test
    {
    protected:
        std::vector<uint8_t> renamed = FaceRenaming::withFamilyName (embeddedFace, embeddedFaceSize, newName);
    };
}

TEST_F (RenamedEmbeddedFace, IsKnownOnlyByTheNewNameAndKeepsItsCopyrightAndLicence)
{
    ASSERT_FALSE (renamed.empty());
    const auto before = windowsNames (embeddedFace, embeddedFaceSize);
    const auto after = windowsNames (renamed.data(), renamed.size());

    const std::map<uint16_t, std::string> identity {
        { 1, newName }, { 2, "Regular" }, { 3, newName }, { 4, newName }, { 6, "VantaroUITestFace" },
    };

    // An ID that the source face lacks makes before.at throw, so an added name fails the test too.
    for (const auto& [nameId, text] : after)
    {
        if (identity.count (nameId) != 0)
            EXPECT_EQ (text, identity.at (nameId)) << "name ID " << nameId;
        else
            EXPECT_EQ (text, before.at (nameId)) << "name ID " << nameId << " is not about which face this is";
    }

    for (const auto nameId : { 1, 2, 3, 4, 6, 0, 13, 14 })
        EXPECT_EQ (after.count ((uint16_t) nameId), 1u) << "name ID " << nameId;

    for (const auto nameId : { 16, 17 })   // a typographic family left behind would still be "Space Grotesk"
        EXPECT_EQ (after.count ((uint16_t) nameId), 0u) << "name ID " << nameId;

    // The name Windows' loader of in-memory faces goes by is the first full name in the table.
    for (const auto& n : FaceRenaming::readNames (renamed.data(), renamed.size()))
        if (n.nameId == 4)
        {
            EXPECT_EQ (n.text, newName);
            break;
        }
}

TEST_F (RenamedEmbeddedFace, HasAlignedTablesWithCorrectChecksums)
{
    ASSERT_GE (renamed.size(), 12u);
    const auto numTables = (size_t) ((renamed[4] << 8) | renamed[5]);
    // The directory has 16 bytes per table after a 12-byte header, so 10 tables need 172 bytes.
    // The loop reads it unchecked, hence an assertion.
    ASSERT_GE (renamed.size(), 12 + 16 * numTables);

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto record = 12 + 16 * i;
        const auto tag = std::string (renamed.begin() + (long) record, renamed.begin() + (long) record + 4);
        const auto offset = (size_t) read32 (renamed, record + 8);
        const auto length = (size_t) read32 (renamed, record + 12);
        SCOPED_TRACE (tag);

        EXPECT_EQ (offset % 4, 0u);
        ASSERT_LE (offset + length, renamed.size());

        auto expected = checksum (renamed, offset, length);

        // Because sums wrap, subtracting this aligned word equals summing the table with the field
        // at zero.
        if (tag == "head")   // its own checksum leaves out the whole-file adjustment it holds
            expected -= read32 (renamed, offset + 8);

        EXPECT_EQ (read32 (renamed, record + 4), expected);
    }

    // The adjustment is this constant minus the file's sum with the field at zero, so adding
    // everything gives the constant back.
    EXPECT_EQ (checksum (renamed, 0, renamed.size()), 0xB1B0AFBAu) << "the whole-file checksum adjustment";
}

TEST_F (RenamedEmbeddedFace, DrawsEveryPrintableCharacterExactlyAsTheOriginal)
{
    const auto original = juce::Typeface::createSystemTypefaceFor (embeddedFace, embeddedFaceSize);
    const auto copy = juce::Typeface::createSystemTypefaceFor (renamed.data(), renamed.size());
    ASSERT_NE (original, nullptr);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getName(), juce::String (newName));
    EXPECT_NE (original->getName(), copy->getName());

    juce::String text;

    for (juce::juce_wchar c = 0x20; c < 0x7F; ++c)
        text += juce::String::charToString (c);

    juce::Array<int> originalGlyphs, copyGlyphs;
    juce::Array<float> originalOffsets, copyOffsets;
    original->getGlyphPositions (text, originalGlyphs, originalOffsets);
    copy->getGlyphPositions (text, copyGlyphs, copyOffsets);

    // Fatal on a mismatch, because the loop below uses one index for both arrays.
    ASSERT_EQ (originalGlyphs, copyGlyphs);
    EXPECT_EQ (originalOffsets, copyOffsets);
    EXPECT_EQ (original->getAscent(), copy->getAscent());

    for (int i = 0; i < originalGlyphs.size(); ++i)
    {
        juce::Path originalOutline, copyOutline;
        original->getOutlineForGlyph (originalGlyphs[i], originalOutline);
        copy->getOutlineForGlyph (copyGlyphs[i], copyOutline);
        EXPECT_EQ (originalOutline.toString(), copyOutline.toString()) << "'" << text.substring (i, i + 1) << "'";
    }
}

TEST (FaceRenaming, RefusesWhatIsNotASingleFaceOrNotAUsableName)
{
    const auto* face = static_cast<const uint8_t*> (embeddedFace);
    std::vector<uint8_t> collection (face, face + embeddedFaceSize);
    collection[0] = 't'; collection[1] = 't'; collection[2] = 'c'; collection[3] = 'f';

    std::vector<uint8_t> tableBeyondTheEnd (face, face + embeddedFaceSize);
    // The first record starts at byte 12 and its length 12 bytes further on; this sets the top
    // byte, claiming about 2 GB.
    tableBeyondTheEnd[12 + 12] = 0x7F;   // the first table's length

    // Forty bytes hold the header and one whole record but cut the second, which ends at 44.
    // Thirty-two characters are one too many for GDI, whose 32-character field includes the
    // terminator.
    const struct { const char* what; const void* data; size_t size; std::string name; } cases[] = {
        { "no data",                 nullptr,                  0,                 newName },
        { "a truncated header",      face,                     10,                newName },
        { "a truncated directory",   face,                     40,                newName },
        { "a font collection",       collection.data(),        collection.size(), newName },
        { "a table beyond the end",  tableBeyondTheEnd.data(), tableBeyondTheEnd.size(), newName },
        { "an empty name",           face,                     embeddedFaceSize,  "" },
        { "a name GDI cannot take",  face,                     embeddedFaceSize,  std::string (32, 'x') },
        { "a non-ASCII name",        face,                     embeddedFaceSize,  "Vantaro \xC3\xA9" },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (FaceRenaming::withFamilyName (c.data, c.size, c.name).empty()) << c.what;
}
