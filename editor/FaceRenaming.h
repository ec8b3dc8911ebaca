#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Windows' text stack finds a face only by its name: a face loaded from memory under the name of an installed font
// may lose to that font. A copy of the face under a name of our own cannot. No framework types here: the Windows
// test program builds a look-alike of an installed font with the same code.
namespace FaceRenaming
{
    // A copy of a TrueType or OpenType face whose identifying names (family, full name, unique ID, PostScript and
    // typographic names) are all newFamily, its style "Regular", everything else byte for byte as it was and the
    // checksums recomputed. newFamily must be printable ASCII (it is also the PostScript name, minus spaces).
    // Empty when the data is not a single face this understands.
    std::vector<uint8_t> withFamilyName (const void* faceData, size_t size, const std::string& newFamily);

    // A name no installed font has and that changes whenever the face does: prefix plus a hash of the data.
    std::string privateFamilyName (const void* faceData, size_t size, const std::string& prefix);

    // The face's name records, strings decoded to UTF-8 (Windows and Unicode platforms) or taken as bytes (Mac).
    // Windows' loader of in-memory faces names the face by the first full name (name ID 4) it finds here.
    struct NameRecord
    {
        uint16_t platformId = 0, encodingId = 0, languageId = 0, nameId = 0;
        std::string text;
    };

    std::vector<NameRecord> readNames (const void* faceData, size_t size);
}
