#include "presets/XmlInputLimits.h"

#include <cstring>

namespace XmlInputLimits
{
    namespace
    {
        // The position just past the first occurrence of terminator at or after from, or end when none.
        size_t skipPast (const char* text, size_t from, size_t end, const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);

            for (auto i = from; i + length <= end; ++i)
                if (std::memcmp (text + i, terminator, length) == 0)
                    return i + length;

            return end;
        }

        bool startsWith (const char* text, size_t at, size_t end, const char* prefix) noexcept
        {
            const auto length = std::strlen (prefix);
            return at + length <= end && std::memcmp (text + at, prefix, length) == 0;
        }

        // Whether, past white space, comments and instructions from at, text (not a tag) comes next.
        bool isTextAfterSkippables (const char* text, size_t at, size_t end) noexcept
        {
            for (;;)
            {
                while (at < end && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) text[at]))
                    ++at;

                if (startsWith (text, at, end, "<!--"))
                    at = skipPast (text, at + 4, end, "-->");
                else if (startsWith (text, at, end, "<?"))
                    at = skipPast (text, at + 2, end, "?>");
                else
                    return at < end && text[at] != '<';
            }
        }

        // Whether an instruction ("<?") appears anywhere past the declaration a document may open with, in a tag,
        // a value or text alike. Nothing we write has one there (the writer escapes every '<' it stores), and the
        // parser reads a tag's insides differently from the scan above, so an instruction the scan takes for part
        // of an attribute can still meet the parser as an instruction followed by text, which it loops on.
        bool hasInstructionPastDeclaration (const char* text, size_t numBytes) noexcept
        {
            size_t at = startsWith (text, 0, numBytes, "\xEF\xBB\xBF") ? 3 : 0;

            while (at < numBytes && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) text[at]))
                ++at;

            if (startsWith (text, at, numBytes, "<?"))
                at = skipPast (text, at + 2, numBytes, "?>");

            for (; at + 1 < numBytes; ++at)
                if (text[at] == '<' && text[at + 1] == '?')
                    return true;

            return false;
        }

        bool readFileBounded (const juce::File& file, juce::MemoryBlock& data, bool& tooLarge)
        {
            tooLarge = false;

            // Checked before opening: a huge file is refused without reading a byte of it.
            if (file.getSize() > (juce::int64) maxBytes)
            {
                tooLarge = true;
                return false;
            }

            juce::FileInputStream in (file);

            if (! in.openedOk())
                return false;

            // Read one byte more than allowed, so a file that grew since the size check still shows as too large.
            juce::MemoryOutputStream out (data, false);
            out.writeFromInputStream (in, (juce::int64) maxBytes + 1);
            out.flush();

            tooLarge = data.getSize() > maxBytes;
            return ! tooLarge;
        }
    }

    Shape scan (const char* text, size_t numBytes, int stopAboveDepth) noexcept
    {
        Shape shape;
        int depth = 0;
        size_t i = 0;

        while (i < numBytes)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            if (startsWith (text, i, numBytes, "<!--"))
            {
                i = skipPast (text, i + 4, numBytes, "-->");
            }
            else if (startsWith (text, i, numBytes, "<![CDATA["))
            {
                i = skipPast (text, i + 9, numBytes, "]]>");
            }
            else if (startsWith (text, i, numBytes, "<!"))
            {
                shape.hasDocumentType = true;
                return shape;
            }
            else if (startsWith (text, i, numBytes, "<?"))
            {
                i = skipPast (text, i + 2, numBytes, "?>");

                // Inside an element the framework's parser skips instructions, comments and white space
                // together; when text follows, it steps back to before them to read it, and so skips them
                // again, for ever.
                if (depth > 0 && isTextAfterSkippables (text, i, numBytes))
                {
                    shape.hasInnerInstruction = true;
                    return shape;
                }
            }
            else if (startsWith (text, i, numBytes, "</"))
            {
                depth = juce::jmax (0, depth - 1);
                i = skipPast (text, i + 2, numBytes, ">");
            }
            else
            {
                // An opening tag: walk to its end, stepping over quoted attribute values, which may hold '>'.
                ++depth;
                shape.maxDepth = juce::jmax (shape.maxDepth, depth);

                if (shape.maxDepth > stopAboveDepth)
                    return shape;

                char quote = 0;
                auto previous = '<';

                for (++i; i < numBytes; ++i)
                {
                    const auto c = text[i];

                    if (quote != 0)
                    {
                        if (c == quote)
                            quote = 0;
                    }
                    else if (c == '"' || c == '\'')
                    {
                        quote = c;
                    }
                    else if (c == '>')
                    {
                        break;
                    }

                    previous = c;
                }

                if (previous == '/' && quote == 0)
                    --depth; // self-closing

                ++i;
            }
        }

        return shape;
    }

    bool isValidUtf8 (const char* text, size_t numBytes) noexcept
    {
        return text != nullptr && numBytes <= maxBytes && juce::CharPointer_UTF8::isValidString (text, (int) numBytes);
    }

    bool isAcceptable (const char* text, size_t numBytes) noexcept
    {
        if (text == nullptr || numBytes > maxBytes)
            return false;

        const auto isUtf16 = numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text)
                                                || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text));

        if (! isUtf16 && ! isValidUtf8 (text, numBytes))
            return false;

        if (hasInstructionPastDeclaration (text, numBytes))
            return false;

        const auto shape = scan (text, numBytes);
        return ! shape.hasDocumentType && ! shape.hasInnerInstruction && shape.maxDepth <= maxDepth;
    }

    std::unique_ptr<juce::XmlElement> parseIfAcceptable (const char* text, size_t numBytes)
    {
        if (! isAcceptable (text, numBytes))
            return {};

        // Read as the parser reads a file: UTF-8, or UTF-16 when the text starts with its byte order mark.
        return juce::XmlDocument::parse (juce::String::createStringFromData (text, (int) numBytes));
    }

    std::unique_ptr<juce::XmlElement> parseFileIfAcceptable (const juce::File& file)
    {
        juce::MemoryBlock data;
        bool tooLarge = false;

        if (! readFileBounded (file, data, tooLarge))
            return {};

        return parseIfAcceptable (static_cast<const char*> (data.getData()), data.getSize());
    }

    bool isHostileFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return false;

        juce::MemoryBlock data;
        bool tooLarge = false;

        if (! readFileBounded (file, data, tooLarge))
            return tooLarge;

        return ! isAcceptable (static_cast<const char*> (data.getData()), data.getSize());
    }
}
