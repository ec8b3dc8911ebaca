/*
 * Parses a preset file held in memory into its header fields, a table of chunks and a copy of the
 * bytes. parse reads the fixed header, follows its offset to the list at the end and takes the
 * entries one by one; chunkData later cuts a chunk out of the copied bytes by its table entry.
 */
#include "tools/hostkit/Vst3PresetFile.h"

namespace
{
    // 48 bytes, which is also the lowest offset a chunk or the list may have.
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    constexpr juce::int64 listHeaderSize = 4 + 4;
    constexpr juce::int64 entrySize = 4 + 8 + 8;

    juce::String fourCharacters (const char* p)
    {
        return juce::String (juce::CharPointer_ASCII (p), 4);
    }
}

// The pointer goes into chunks, so it ends with this object or with a change to the vector.
const Vst3PresetFile::Chunk* Vst3PresetFile::find (const juce::String& id) const
{
    for (const auto& chunk : chunks)
        if (chunk.id == id)
            return &chunk;

    return nullptr;
}

juce::MemoryBlock Vst3PresetFile::chunkData (const juce::String& id) const
{
    if (const auto* chunk = find (id))
        return { static_cast<const char*> (data.getData()) + chunk->offset, (size_t) chunk->size };

    return {};
}

std::optional<Vst3PresetFile> Vst3PresetFile::parse (const juce::MemoryBlock& bytes, juce::String& error)
{
    const auto* p = static_cast<const char*> (bytes.getData());
    const auto size = (juce::int64) bytes.getSize();

    // The reads at fixed positions below, up to the eight bytes at 40, lie within these 48 bytes,
    // so this test comes first.
    if (size < headerSize)
        return error = "shorter than the header", std::nullopt;

    if (fourCharacters (p) != "VST3")
        return error = "no \"VST3\" at the start", std::nullopt;

    Vst3PresetFile file;
    file.data = bytes;
    file.version = (int) juce::ByteOrder::littleEndianInt (p + 4);
    file.classId = juce::String (juce::CharPointer_ASCII (p + 8), 32);

    // A zero byte inside the ID ends the string early, which the length test catches.
    if (file.classId.length() != 32 || ! file.classId.containsOnly ("0123456789abcdefABCDEF"))
        return error = "the class ID is not 32 hex digits", std::nullopt;

    const auto listOffset = (juce::int64) juce::ByteOrder::littleEndianInt64 (p + 40);

    if (listOffset < headerSize || listOffset > size - listHeaderSize)
        return error = "the chunk list lies outside the file", std::nullopt;

    if (fourCharacters (p + listOffset) != "List")
        return error = "no \"List\" where the header points", std::nullopt;

    // Read as signed, so a set top bit gives a negative count, then widened so that the
    // multiplication below has room.
    const auto count = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (p + listOffset + 4);

    // With the list at 148 and two entries the size must be 148 + 8 + 2 * 20 = 196. This also
    // keeps the entry reads in the loop inside the file.
    if (count < 0 || listOffset + listHeaderSize + count * entrySize != size)
        return error = "the chunk list's entries do not end the file", std::nullopt;

    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto* entry = p + listOffset + listHeaderSize + i * entrySize;
        Chunk chunk { fourCharacters (entry),
                      (juce::int64) juce::ByteOrder::littleEndianInt64 (entry + 4),
                      (juce::int64) juce::ByteOrder::littleEndianInt64 (entry + 12) };

        if (chunk.offset < headerSize || chunk.size < 0 || chunk.offset + chunk.size > listOffset)
            return error = "chunk " + chunk.id + " lies outside the data area", std::nullopt;

        // find sees the entries stored so far, so the second of two equal IDs fails and later
        // lookups have one match at most.
        if (file.find (chunk.id) != nullptr)
            return error = "chunk " + chunk.id + " is listed twice", std::nullopt;

        file.chunks.push_back (chunk);
    }

    return file;
}
