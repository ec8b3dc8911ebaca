#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Renames a face. The Windows editor test uses it to install a plainly different font under the embedded face's
// name, the case where GDI, which finds faces by name, could draw the wrong one. No framework types: the Windows
// test program is built without the framework.
namespace FaceRenaming
{
    // A copy of a TrueType or OpenType face whose identifying names (family, full name, unique ID, PostScript and
    // typographic names) are all newFamily, its style "Regular", everything else byte for byte as it was and the
    // checksums recomputed. newFamily must be printable ASCII (it is also the PostScript name, minus spaces).
    // Empty when the data is not a single face this understands.
    std::vector<uint8_t> withFamilyName (const void* faceData, size_t size, const std::string& newFamily);

    // The face's name records, strings decoded to UTF-8 (Windows and Unicode platforms) or taken as bytes (Mac).
    // GDI's loader of in-memory faces, as the framework drives it, names a face by the first full name (ID 4).
    struct NameRecord
    {
        uint16_t platformId = 0, encodingId = 0, languageId = 0, nameId = 0;
        std::string text;
    };

    std::vector<NameRecord> readNames (const void* faceData, size_t size);
}
