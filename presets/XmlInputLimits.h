#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The framework's XML parser recurses once per nesting level and expands entities declared in a document type,
// including ones that name other files. Text we did not write ourselves (a host's chunk, a preset file, the
// settings file) is therefore checked here before the parser sees it: bounded in size and nesting depth, and
// without a document type declaration, which nothing we write contains.
namespace XmlInputLimits
{
    // Far above anything we write (a state is a few kilobytes, nested three levels) and far below what the
    // parser's recursion or the audio of a project load could suffer.
    inline constexpr size_t maxBytes = 1024 * 1024;
    inline constexpr int maxDepth = 32;

    struct Shape
    {
        int maxDepth = 0;               // deepest element nesting seen (the root element is depth 1)
        bool hasDocumentType = false;   // a "<!DOCTYPE" (or any other "<!" declaration besides comments and CDATA)
        bool hasInnerInstruction = false; // a "<?...?>" inside an element with text after it (see isAcceptable)
    };

    // Scans text for its element nesting without building anything: no recursion, no allocation. Quotes,
    // comments, CDATA sections and processing instructions are skipped as the parser would skip them. The scan
    // stops early once the depth passes stopAboveDepth.
    Shape scan (const char* text, size_t numBytes, int stopAboveDepth = maxDepth) noexcept;

    // Whether text is well-formed UTF-8 up to its end or its first zero byte. The framework decodes UTF-8
    // without checking where a sequence ends: a sequence cut short at the end of the text is read past it.
    bool isValidUtf8 (const char* text, size_t numBytes) noexcept;

    // Whether text may be handed to the framework's parser: within maxBytes and maxDepth, no document type, no
    // processing instruction but the opening declaration (inside an element with text after it the parser loops
    // on one for ever, and inside a tag the scan cannot tell where the parser will meet it),
    // and either UTF-16 behind its byte order mark or valid UTF-8, the two ways the parser reads a file.
    bool isAcceptable (const char* text, size_t numBytes) noexcept;

    // Parses text that isAcceptable, else returns nullptr without parsing.
    std::unique_ptr<juce::XmlElement> parseIfAcceptable (const char* text, size_t numBytes);

    // Reads at most maxBytes + 1 bytes of the file: a larger file, an unreadable one or unacceptable text gives
    // nullptr, and the parser never sees it.
    std::unique_ptr<juce::XmlElement> parseFileIfAcceptable (const juce::File& file);

    // Whether the file exists and its content could not be accepted (too large, too deep, a document type).
    // A missing file is not hostile.
    bool isHostileFile (const juce::File& file);
}
