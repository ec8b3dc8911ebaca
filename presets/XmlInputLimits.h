#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Text we did not write ourselves (a host's chunk, a preset file, the settings file) reaches the framework's XML
// parser only once it is proven to lie inside a grammar that parser handles and finishes on. The parser recurses
// once per nesting level, expands entities declared in a document type (even from other files), goes round for
// ever on an instruction followed by text, re-reads an unknown entity's name as markup, and reads past the end of
// a numeric reference cut short. So the bytes are decoded first, and the decoded characters (never the bytes:
// in UTF-16 every other byte is zero) must form a plain document: an optional declaration, comments, one root
// element with quoted attributes, text, CDATA sections and the predefined or numeric references, nested at most
// maxDepth levels, with matching end tags. Everything we write is of that shape.
namespace XmlInputLimits
{
    // Far above anything we write (a state is a few kilobytes, nested three levels) and far below what the
    // parser's recursion or the audio of a project load could suffer.
    inline constexpr size_t maxBytes = 1024 * 1024;
    inline constexpr int maxDepth = 32;

    // The encodings a source may be in. Files are read in UTF-8 with or without its byte order mark, or UTF-16
    // (either byte order) behind its mark; a host's chunk is UTF-8, as the framework writes and reads it.
    enum class Encodings { utf8, utf8OrUtf16 };

    // Decodes data into text, ending at its first zero character as the framework's readers do. Fails, with a
    // reason a user can act on, for anything else: another or an unmarked wide encoding, broken sequences,
    // more than maxBytes.
    juce::Result decode (const void* data, size_t numBytes, Encodings encodings, juce::String& text);

    // Whether decoded text lies inside the grammar above, up to the end of its root element (the parser reads
    // no further). The reason names what lies outside it, and where.
    juce::Result checkGrammar (const juce::String& text);

    // Decodes, checks and only then parses. why (when given) receives the reason for a nullptr.
    std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, Encodings encodings,
                                             juce::Result* why = nullptr);

    // Reads at most maxBytes + 1 bytes of the file, then as parse. A missing or unreadable file gives nullptr.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::Result* why = nullptr);

    // Whether parse would hand data to the parser.
    bool isAcceptable (const void* data, size_t numBytes, Encodings encodings = Encodings::utf8OrUtf16);
}
