/*
 * Parses a single-face font into its table directory and name records, and either lists the names
 * or builds a renamed copy. Renaming drops the records that identify the face, adds new ones for
 * each platform, encoding and language that had named it, and writes the whole file again around
 * the new 'name' table. Offsets and checksums then follow in a fixed order: tables first, their
 * directory entries next, the whole-file adjustment last. The caller's data is only read, and no
 * state is kept between calls.
 */
#include "tests/support/FaceRenaming.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace
{
    // The font file format is big-endian throughout; every read is bounds-checked by its caller.
    uint16_t read16 (const uint8_t* p) { return (uint16_t) ((p[0] << 8) | p[1]); }
    uint32_t read32 (const uint8_t* p) { return ((uint32_t) read16 (p) << 16) | read16 (p + 2); }

    // Overwrites bytes that are already there: out must hold at least at + 2 of them, since
    // nothing grows here. append16 is the one that extends the vector.
    void write16 (std::vector<uint8_t>& out, size_t at, uint16_t v)
    {
        out[at] = (uint8_t) (v >> 8);
        out[at + 1] = (uint8_t) v;
    }

    void write32 (std::vector<uint8_t>& out, size_t at, uint32_t v)
    {
        write16 (out, at, (uint16_t) (v >> 16));
        write16 (out, at + 2, (uint16_t) v);
    }

    void append16 (std::vector<uint8_t>& out, uint16_t v) { out.push_back ((uint8_t) (v >> 8)); out.push_back ((uint8_t) v); }

    // The sum of big-endian 32-bit words, the last one padded with zeros.
    uint32_t checksum (const uint8_t* data, size_t size)
    {
        // Unsigned, so the sum wraps modulo 2^32, as font checksums are defined to do.
        uint32_t sum = 0;

        for (size_t i = 0; i < size; i += 4)
        {
            // Zeroed for every word, so a short last one is padded: for a 5-byte table whose last
            // byte is 0x01, the second word reads as 0x01000000.
            uint8_t word[4] = {};
            std::copy (data + i, data + std::min (size, i + 4), word);
            sum += read32 (word);
        }

        return sum;
    }

    struct Table
    {
        uint32_t tag = 0, offset = 0, length = 0;
    };

    // The parameter type accepts four characters and their terminator, so a literal of another
    // length does not compile. "name" gives 0x6E616D65, the value read32 finds for the same four
    // bytes in the file.
    constexpr uint32_t tagOf (const char (&t)[5])
    {
        return ((uint32_t) (uint8_t) t[0] << 24) | ((uint32_t) (uint8_t) t[1] << 16)
             | ((uint32_t) (uint8_t) t[2] << 8) | (uint32_t) (uint8_t) t[3];
    }

    // The table directory of a single face (not a collection), every table inside the data.
    bool readTables (const uint8_t* data, size_t size, std::vector<Table>& tables)
    {
        if (size < 12)
            return false;

        const auto version = read32 (data);

        // A collection starts with the tag 'ttcf' and is therefore refused here.
        if (version != 0x00010000 && version != tagOf ("OTTO") && version != tagOf ("true"))
            return false;

        const auto count = read16 (data + 4);

        // The header takes 12 bytes and each directory record 16, so ten tables need 172 bytes
        // before any table data.
        if (count == 0 || 12 + 16 * (size_t) count > size)
            return false;

        for (size_t i = 0; i < count; ++i)
        {
            const auto* record = data + 12 + 16 * i;
            // The checksum at record + 4 is passed over: withFamilyName computes a new one for
            // every table.
            const Table table { read32 (record), read32 (record + 8), read32 (record + 12) };

            // The offset is tested first so that size - offset cannot wrap. Adding offset and
            // length instead could overflow where size_t has 32 bits.
            if ((size_t) table.offset > size || (size_t) table.length > size - table.offset)
                return false;

            tables.push_back (table);
        }

        return true;
    }

    // The result points into the vector, so it holds only while the vector is unchanged. Null when
    // no table has the tag; the first one wins if several do.
    const Table* findTable (const std::vector<Table>& tables, uint32_t tag)
    {
        const auto found = std::find_if (tables.begin(), tables.end(), [tag] (const Table& t) { return t.tag == tag; });
        return found != tables.end() ? &*found : nullptr;
    }

    // Names on the Windows and Unicode platforms are UTF-16BE; on the Mac platform, single bytes.
    bool isUtf16 (uint16_t platformId) { return platformId == 0 || platformId == 3; }

    std::string utf16BeToUtf8 (const uint8_t* p, size_t bytes)
    {
        std::string out;

        // An odd byte at the end is ignored, as it cannot form a code unit.
        for (size_t i = 0; i + 1 < bytes; i += 2)
        {
            uint32_t c = read16 (p + i);

            if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes)
            {
                const uint32_t low = read16 (p + i + 2);

                if (low >= 0xDC00 && low < 0xE000)
                {
                    // Each half of a surrogate pair carries ten bits: D83D DE00 gives 0x10000 +
                    // (0x3D << 10) + 0x200 = 0x1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    // The low half is used up here; with the loop's own step the pair advances i
                    // by four bytes.
                    i += 2;
                }
            }

            // One to four bytes, by the size of the code point: 0xE9 takes the second branch and
            // becomes C3 A9.
            if (c < 0x80)        out += (char) c;
            else if (c < 0x800)  { out += (char) (0xC0 | (c >> 6)); out += (char) (0x80 | (c & 0x3F)); }
            else if (c < 0x10000) { out += (char) (0xE0 | (c >> 12)); out += (char) (0x80 | ((c >> 6) & 0x3F)); out += (char) (0x80 | (c & 0x3F)); }
            else { out += (char) (0xF0 | (c >> 18)); out += (char) (0x80 | ((c >> 12) & 0x3F)); out += (char) (0x80 | ((c >> 6) & 0x3F)); out += (char) (0x80 | (c & 0x3F)); }
        }

        return out;
    }

    struct RawName
    {
        uint16_t platformId, encodingId, languageId, nameId;
        std::vector<uint8_t> bytes;
    };

    // The name records of the 'name' table (format 0, or format 1 without its language-tag records).
    bool readRawNames (const uint8_t* data, size_t size, std::vector<RawName>& names)
    {
        std::vector<Table> tables;

        if (! readTables (data, size, tables))
            return false;

        const auto* name = findTable (tables, tagOf ("name"));

        if (name == nullptr || name->length < 6)
            return false;

        const auto* table = data + name->offset;
        const auto format = read16 (table);
        const auto count = read16 (table + 2);
        // String offsets in the records count from here, and this value itself counts from the
        // start of the table.
        const auto storage = (size_t) read16 (table + 4);

        // Format 1 places its language-tag records after the name records, so the name records
        // start at byte 6 in both formats.
        if (format > 1 || 6 + 12 * (size_t) count > name->length)
            return false;

        for (size_t i = 0; i < count; ++i)
        {
            const auto* record = table + 6 + 12 * i;
            const auto length = (size_t) read16 (record + 8);
            const auto offset = storage + read16 (record + 10);

            // All three parts are 16-bit values held in size_t, so the sum cannot overflow. One
            // string outside the table rejects the whole face.
            if (offset + length > name->length)
                return false;

            names.push_back ({ read16 (record), read16 (record + 2), read16 (record + 4), read16 (record + 6),
                               std::vector<uint8_t> (table + offset, table + offset + length) });
        }

        return true;
    }

    // Works for ASCII only, where a UTF-16BE unit is a zero byte and the character: "Ab" becomes
    // 00 41 00 62 for platform 3 and 41 62 for platform 1.
    std::vector<uint8_t> encodeName (uint16_t platformId, const std::string& ascii)
    {
        std::vector<uint8_t> bytes;

        for (const auto c : ascii)
        {
            if (isUtf16 (platformId))
                bytes.push_back (0);

            bytes.push_back ((uint8_t) c);
        }

        return bytes;
    }

    // A 'name' table (format 0) holding the given records, sorted as the format requires.
    std::vector<uint8_t> buildNameTable (std::vector<RawName> names)
    {
        std::sort (names.begin(), names.end(), [] (const RawName& a, const RawName& b)
        {
            return std::tie (a.platformId, a.encodingId, a.languageId, a.nameId)
                 < std::tie (b.platformId, b.encodingId, b.languageId, b.nameId);
        });

        std::vector<uint8_t> table;
        std::vector<uint8_t> strings;
        append16 (table, 0);
        append16 (table, (uint16_t) names.size());
        // The strings begin right after the records: with 10 records, at 6 + 120 = 126.
        append16 (table, (uint16_t) (6 + 12 * names.size()));

        for (const auto& n : names)
        {
            append16 (table, n.platformId);
            append16 (table, n.encodingId);
            append16 (table, n.languageId);
            append16 (table, n.nameId);
            append16 (table, (uint16_t) n.bytes.size());
            // Taken before this record's bytes are appended, so it is where they will start. Equal
            // strings are stored once per record, not shared.
            append16 (table, (uint16_t) strings.size());
            strings.insert (strings.end(), n.bytes.begin(), n.bytes.end());
        }

        table.insert (table.end(), strings.begin(), strings.end());
        return table;
    }

    // Name IDs that say which face this is: family, subfamily, unique ID, full name, PostScript name, typographic
    // family and subfamily, and the WWS and variations PostScript names.
    bool identifiesTheFace (uint16_t nameId)
    {
        switch (nameId)
        {
            case 1: case 2: case 3: case 4: case 6: case 16: case 17: case 21: case 22: case 25: return true;
            default: return false;
        }
    }
}

namespace FaceRenaming
{
    std::vector<uint8_t> withFamilyName (const void* faceData, size_t size, const std::string& newFamily)
    {
        const auto* data = static_cast<const uint8_t*> (faceData);
        std::vector<Table> tables;
        std::vector<RawName> names;

        // From 1 to 31 characters. ASCII is what lets encodeName write one unit per character.
        const auto printable = ! newFamily.empty() && newFamily.size() < 32
                               && std::all_of (newFamily.begin(), newFamily.end(), [] (char c) { return c >= 0x20 && c < 0x7F; });

        // The order matters: data is checked for null before it is read, and tables is filled
        // before it is searched. 'head' needs 12 bytes because the adjustment written below
        // occupies its bytes 8 to 11.
        if (data == nullptr || ! printable || ! readTables (data, size, tables) || ! readRawNames (data, size, names)
            || findTable (tables, tagOf ("head")) == nullptr || findTable (tables, tagOf ("head"))->length < 12)
            return {};

        std::string postScriptName;
        std::copy_if (newFamily.begin(), newFamily.end(), std::back_inserter (postScriptName), [] (char c) { return c != ' '; });

        // Every platform, encoding and language that named the face names it again, with the new names only.
        std::vector<RawName> renamed;
        // The distinct (platform, encoding, language) triples that carried a family name or a full
        // name. Each gets the full set of new names below.
        std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> namers;

        for (auto& n : names)
        {
            if (! identifiesTheFace (n.nameId))
            {
                // Format 1's language tags are not carried over, so neither are the records that point at them.
                if (n.languageId < 0x8000)
                    renamed.push_back (std::move (n));
            }
            else if ((n.nameId == 1 || n.nameId == 4) && n.languageId < 0x8000 && (isUtf16 (n.platformId) || n.encodingId == 0))
            {
                // A triple usually has both ID 1 and ID 4, so duplicates are filtered out;
                // otherwise the new table would hold the same record twice. Single-byte platforms
                // count only with encoding 0.
                const auto key = std::make_tuple (n.platformId, n.encodingId, n.languageId);

                if (std::find (namers.begin(), namers.end(), key) == namers.end())
                    namers.push_back (key);
            }
        }

        // Without any triple the renamed face would have no family name at all.
        if (namers.empty())
            namers.emplace_back (3, 1, 0x409);   // Windows, Unicode BMP, US English

        // The typographic, WWS and variations names are dropped without a successor, so the old
        // family cannot show through them. One triple therefore yields five records.
        const std::pair<uint16_t, std::string> newNames[] = {
            { 1, newFamily }, { 2, "Regular" }, { 3, newFamily }, { 4, newFamily }, { 6, postScriptName }
        };

        for (const auto& [platformId, encodingId, languageId] : namers)
            for (const auto& [nameId, text] : newNames)
                renamed.push_back ({ platformId, encodingId, languageId, nameId, encodeName (platformId, text) });

        const auto nameTable = buildNameTable (std::move (renamed));

        // The same tables in the same directory order, each at a four-byte boundary, the new 'name' in place of the old.
        const auto count = tables.size();
        // The header and the tags stay valid as copied, since the number and order of tables do
        // not change. Checksums, offsets and lengths in the directory are replaced in the loop.
        std::vector<uint8_t> out (data, data + 12 + 16 * count);
        size_t headOffset = 0;

        for (size_t i = 0; i < count; ++i)
        {
            const auto& table = tables[i];
            const auto isName = table.tag == tagOf ("name");
            const auto* begin = isName ? nameTable.data() : data + table.offset;
            const auto length = isName ? nameTable.size() : (size_t) table.length;
            const auto offset = out.size();

            out.insert (out.end(), begin, begin + length);
            // Rounds up to a multiple of four: 13 becomes 16, and 16 stays. The directory ends on
            // such a multiple too, so every table starts on one.
            out.resize ((out.size() + 3) & ~(size_t) 3, 0);

            if (table.tag == tagOf ("head"))
            {
                headOffset = offset;
                write32 (out, offset + 8, 0);   // checkSumAdjustment is left out of every checksum
            }

            const auto record = 12 + 16 * i;
            // Computed from the copy in out, after the 'head' field was zeroed, and over the
            // length without padding. The vector may have moved while growing, so positions are
            // kept as offsets and not pointers.
            write32 (out, record + 4, checksum (out.data() + offset, length));
            write32 (out, record + 8, (uint32_t) offset);
            write32 (out, record + 12, (uint32_t) length);
        }

        // Must come last, because the sum covers the finished directory as well as the tables. The
        // field was zero while summing, so adding this value brings the whole file to 0xB1B0AFBA
        // modulo 2^32.
        write32 (out, headOffset + 8, 0xB1B0AFBA - checksum (out.data(), out.size()));
        return out;
    }

    std::vector<NameRecord> readNames (const void* faceData, size_t size)
    {
        std::vector<RawName> raw;
        std::vector<NameRecord> names;

        // Records read before a malformed one are discarded too: the result is all the names or
        // none.
        if (faceData == nullptr || ! readRawNames (static_cast<const uint8_t*> (faceData), size, raw))
            return names;

        for (const auto& n : raw)
            names.push_back ({ n.platformId, n.encodingId, n.languageId, n.nameId,
                               isUtf16 (n.platformId) ? utf16BeToUtf8 (n.bytes.data(), n.bytes.size())
                                                      : std::string (n.bytes.begin(), n.bytes.end()) });

        return names;
    }
}
