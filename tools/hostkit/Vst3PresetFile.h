#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// A reader of VST3 preset files (.vstpreset), written from the format's description and nothing else, so that it
// checks what the SDK's writer produced rather than sharing its code. All integers little-endian:
//
//   0   "VST3"                      4 bytes
//   4   version                     int32 (1)
//   8   class ID                    32 ASCII hex digits: the audio module class the state belongs to
//   40  offset of the chunk list    int64
//   48  the chunks' data
//   ... "List", entry count (int32), then per entry: ID (4 bytes), offset (int64), size (int64)
//
// Chunk IDs: "Comp" the component's state, "Cont" the controller's, "Prog" program data, "Info" the meta
// information (an XML document).
struct Vst3PresetFile
{
    struct Chunk
    {
        juce::String id;
        juce::int64 offset = 0, size = 0;
    };

    int version = 0;
    juce::String classId;          // as written: 32 hex digits
    std::vector<Chunk> chunks;     // in list order
    juce::MemoryBlock data;        // the whole file

    const Chunk* find (const juce::String& id) const;

    // The chunk's bytes; empty when the file has no such chunk.
    juce::MemoryBlock chunkData (const juce::String& id) const;

    // Reads a file's bytes. Empty, with the reason in error, when anything is out of shape: another magic, a class
    // ID that is not 32 hex digits, a list outside the file or overlapping the header, a chunk reaching past the
    // list, a chunk ID twice.
    static std::optional<Vst3PresetFile> parse (const juce::MemoryBlock& bytes, juce::String& error);
};
