/*
 * Turns raw bytes into an XML tree in stages, each able to refuse the input with a reason: a size
 * limit, decoding to text, a grammar scan, then the framework's parser. The scan accepts less than
 * XML allows and bounds the nesting, so the parser is given only text that passed it. The file
 * path reads within the same size limit and then joins the path for memory, while the yes-or-no
 * check stops before the parser. The scan keeps one position in the decoded characters, which its
 * methods advance in turn, and the first failed result ends it.
 */
#include "presets/XmlInputLimits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace XmlInputLimits
{
    namespace
    {
        using Char = juce::juce_wchar;

        bool hasPrefix (const unsigned char* data, size_t numBytes, std::initializer_list<unsigned char> prefix) noexcept
        {
            // Checking the length first keeps the loop inside the buffer, and means that empty
            // input is never dereferenced.
            if (numBytes < prefix.size())
                return false;

            size_t i = 0;

            for (auto byte : prefix)
                if (data[i++] != byte)
                    return false;

            return true;
        }

        juce::Result decodeUtf8 (const char* text, size_t numBytes, juce::String& decoded)
        {
            // The text ends at the first zero byte or at numBytes, whichever comes first, so bytes
            // behind a terminator are neither validated nor decoded.
            size_t end = 0;

            while (end < numBytes && text[end] != 0)
                ++end;

            // The framework decodes UTF-8 without checking where a sequence ends: one cut short at the end of the
            // text would be read past it.
            if (! juce::CharPointer_UTF8::isValidString (text, (int) end))
                return juce::Result::fail ("it is neither UTF-8 nor UTF-16 behind a byte order mark");

            decoded = juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + end));
            return juce::Result::ok();
        }

        // The units after the byte order mark, pairs of surrogates joined, up to the first zero character.
        juce::Result decodeUtf16 (const unsigned char* data, size_t numBytes, bool bigEndian, juce::String& decoded)
        {
            // With an even size, every unit that starts at an even offset below numBytes has its
            // second byte inside the buffer, which unitAt relies on.
            if (numBytes % 2 != 0)
                return juce::Result::fail ("its UTF-16 text is cut short (an odd number of bytes)");

            const auto unitAt = [&] (size_t i)
            {
                return bigEndian ? (Char) ((data[i] << 8) | data[i + 1]) : (Char) ((data[i + 1] << 8) | data[i]);
            };

            std::vector<Char> chars;
            chars.reserve (numBytes / 2);

            // Starts at 2 because data still includes the two bytes of the byte order mark.
            for (size_t i = 2; i < numBytes; i += 2)
            {
                auto c = unitAt (i);

                if (c == 0)
                    break;

                // A low surrogate is consumed together with the high one before it, so one met
                // here stands alone.
                if (c >= 0xdc00 && c <= 0xdfff)
                    return juce::Result::fail ("it holds a broken UTF-16 sequence");

                if (c >= 0xd800 && c <= 0xdbff)
                {
                    // At the end of the data there is no second unit; the 0 used instead falls
                    // outside the low surrogate range and fails the next test.
                    const auto low = i + 3 < numBytes ? unitAt (i + 2) : 0;

                    if (low < 0xdc00 || low > 0xdfff)
                        return juce::Result::fail ("it holds a broken UTF-16 sequence");

                    // Each surrogate carries ten bits: 0xd83d and 0xde00 give 0x10000 + (0x3d <<
                    // 10) + 0x200 = 0x1f600. The extra step of 2 then passes over the low unit.
                    c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    i += 2;
                }

                chars.push_back (c);
            }

            // CharPointer_UTF32 carries no length, so the string it is read into needs this
            // terminator.
            chars.push_back (0);
            decoded = juce::String (juce::CharPointer_UTF32 (chars.data()));
            return juce::Result::ok();
        }

        // JUCE's parser's own name characters, so that a name ends where the parser ends it.
        bool isNameChar (Char c) noexcept
        {
            if (c < 0x80)
                return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';

            // Characters from 0x80 to 0x9f never count as part of a name; above them the
            // framework's letter and digit test decides.
            return c >= 0xa0 && juce::CharacterFunctions::isLetterOrDigit (c);
        }

        bool isXmlSpace (Char c) noexcept
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        }

        // One pass over the decoded characters, without recursion: the grammar of the namespace's comment.
        class GrammarCheck
        {
        public:
            // Copies the text into an array of whole characters, so that any position can be
            // looked at directly; stepping through a juce::String's UTF-8 would make looking ahead
            // by index a walk from the start.
            explicit GrammarCheck (const juce::String& text)
            {
                for (auto p = text.getCharPointer(); ! p.isEmpty();)
                    chars.push_back (p.getAndAdvance());
            }

            // Handles what may stand before the root: white space, one declaration at the start,
            // and comments. Everything else either fails or, at the first start tag, hands over to
            // elements(), whose result is final.
            juce::Result run()
            {
                skipSpace();

                // The character after "<?xml" must be a space or '?', so that "<?xml-stylesheet"
                // is not taken for the declaration and is refused below as a processing
                // instruction.
                if (startsWith ("<?xml") && pos + 5 < chars.size() && (isXmlSpace (chars[pos + 5]) || chars[pos + 5] == '?'))
                {
                    const auto end = find ("?>", pos + 5);

                    // A '<' before the "?>" means that the terminator found belongs to something
                    // later. When there is no '<' at all, npos is the largest size_t and the
                    // comparison is false.
                    if (end == npos || find ("<", pos + 5) < end)
                        return fail ("the XML declaration does not end");

                    pos = end + 2;
                }

                for (;;)
                {
                    skipSpace();

                    // The longer openings are tested first: "<!--" also begins with "<!", and all
                    // of them begin with '<'.
                    if (startsWith ("<!--"))
                    {
                        if (! skipPast ("-->", pos + 4))
                            return fail ("a comment does not end");
                    }
                    else if (startsWith ("<?"))
                    {
                        return fail ("a processing instruction besides the declaration");
                    }
                    else if (startsWith ("<!"))
                    {
                        return fail ("a document type declaration");
                    }
                    else if (startsWith ("<"))
                    {
                        return elements();
                    }
                    else
                    {
                        return fail (pos < chars.size() ? "text before the root element" : "no XML element at all");
                    }
                }
            }

        private:
            // The largest size_t, so "not found" compares greater than any real position.
            static constexpr size_t npos = ~(size_t) 0;

            std::vector<Char> chars;
            size_t pos = 0;

            // A range in chars rather than a copy of the name. It stays valid for the whole scan
            // because chars is not changed after construction.
            struct Name { size_t start, length; };

            juce::Result fail (const juce::String& what) const
            {
                int line = 1;

                for (size_t i = 0; i < juce::jmin (pos, chars.size()); ++i)
                    line += chars[i] == '\n' ? 1 : 0;

                return juce::Result::fail ("line " + juce::String (line) + ": " + what);
            }

            bool at (Char c) const noexcept { return pos < chars.size() && chars[pos] == c; }

            bool matchesAt (size_t i, const char* ascii, bool ignoringCase = false) const noexcept
            {
                for (; *ascii != 0; ++ascii, ++i)
                {
                    if (i >= chars.size())
                        return false;

                    // Only the document's character is lowered, so a caller that ignores case must
                    // pass its text in lower case.
                    const auto c = ignoringCase ? juce::CharacterFunctions::toLowerCase (chars[i]) : chars[i];

                    if (c != (Char) *ascii)
                        return false;
                }

                return true;
            }

            bool startsWith (const char* ascii, bool ignoringCase = false) const noexcept
            {
                return matchesAt (pos, ascii, ignoringCase);
            }

            size_t find (const char* ascii, size_t from) const noexcept
            {
                for (auto i = from; i < chars.size(); ++i)
                    if (matchesAt (i, ascii))
                        return i;

                return npos;
            }

            // On failure pos stays where it was, so an unterminated comment or CDATA section is
            // reported at the line where it opens, not at the end of the document.
            bool skipPast (const char* terminator, size_t from) noexcept
            {
                const auto found = find (terminator, from);

                if (found == npos)
                    return false;

                pos = found + std::strlen (terminator);
                return true;
            }

            // Returns whether anything was skipped, which attributes() needs to insist on white
            // space before each attribute name.
            bool skipSpace() noexcept
            {
                const auto start = pos;

                while (pos < chars.size() && isXmlSpace (chars[pos]))
                    ++pos;

                return pos > start;
            }

            bool readName (Name& name) noexcept
            {
                name.start = pos;

                while (pos < chars.size() && isNameChar (chars[pos]))
                    ++pos;

                name.length = pos - name.start;
                return name.length > 0;
            }

            // Compares character by character with case counting, so "</Node>" does not close
            // "<node>".
            bool sameName (const Name& a, const Name& b) const noexcept
            {
                return a.length == b.length && std::equal (chars.begin() + (std::ptrdiff_t) a.start,
                                                            chars.begin() + (std::ptrdiff_t) (a.start + a.length),
                                                            chars.begin() + (std::ptrdiff_t) b.start);
            }

            // The predefined entities (which the parser matches ignoring case) and numeric references to a
            // character. Any other name the parser would look up in a document type, and, finding none, read back
            // as markup.
            juce::Result reference()
            {
                // Called with pos on the '&'; on success pos is just past the ';', so callers must
                // not advance again.
                ++pos;

                for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                {
                    if (startsWith (entity, true))
                    {
                        pos += std::strlen (entity);
                        return juce::Result::ok();
                    }
                }

                if (! at ('#'))
                    return fail ("an entity other than &amp; &lt; &gt; &quot; &apos;");

                ++pos;
                const auto hex = at ('x') || at ('X');
                pos += hex ? 1 : 0;

                juce::int64 value = 0;
                int digits = 0;

                for (; pos < chars.size() && chars[pos] != ';'; ++pos)
                {
                    const auto c = chars[pos];
                    const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

                    // Six hexadecimal or seven decimal digits are just enough for the highest
                    // character, 0x10ffff or 1114111. The cap counts leading zeros too and keeps
                    // value far from overflowing.
                    if (digit < 0 || ++digits > (hex ? 6 : 7))
                        return fail ("a malformed character reference");

                    // For "&#x41;" value goes from 0 to 4 and then to 4 * 16 + 1 = 65, the letter
                    // A.
                    value = value * (hex ? 16 : 10) + digit;
                }

                // No digits means "&#;" or "&#x;"; reaching the end of the text means that the ';'
                // never came.
                if (digits == 0 || pos >= chars.size())
                    return fail ("a malformed character reference");

                ++pos;

                // Zero would end the text early for code that reads up to a terminator, and the
                // surrogate range holds halves of UTF-16 pairs, not characters.
                if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                    return fail ("a reference to no character");

                return juce::Result::ok();
            }

            // From just past a start tag's name to just past its '>' or "/>".
            juce::Result attributes (bool& isEmpty)
            {
                for (;;)
                {
                    // Remembered because white space is optional before '>' and "/>" but required
                    // before a name: a="1"b="2" is refused at the b.
                    const auto spaced = skipSpace();

                    if (startsWith ("/>"))
                    {
                        pos += 2;
                        isEmpty = true;
                        return juce::Result::ok();
                    }

                    if (at ('>'))
                    {
                        ++pos;
                        isEmpty = false;
                        return juce::Result::ok();
                    }

                    Name name;

                    // A '/' without a '>' right after it also ends up here, since it cannot begin
                    // a name.
                    if (! spaced || ! readName (name))
                        return fail (pos < chars.size() ? "a malformed tag" : "the document ends inside a tag");

                    skipSpace();

                    if (! at ('='))
                        return fail ("an attribute without a value");

                    ++pos;
                    skipSpace();

                    if (! at ('"') && ! at ('\''))
                        return fail ("an attribute value without quotes");

                    // Only the same kind of quote ends the value; the other kind is ordinary
                    // content, as in a='say "x"'.
                    const auto quote = chars[pos++];

                    for (;;)
                    {
                        if (pos >= chars.size())
                            return fail ("an attribute value that does not end");

                        const auto c = chars[pos];

                        if (c == quote)
                        {
                            ++pos;
                            break;
                        }

                        if (c == '<')
                            return fail ("a '<' inside an attribute value");

                        if (c == '&')
                        {
                            // reference() moves pos past the whole reference, so a quote written
                            // as &quot; is not seen as the end of the value.
                            if (auto r = reference(); r.failed())
                                return r;
                        }
                        else
                        {
                            ++pos;
                        }
                    }
                }
            }

            // From the root's '<' to the end of the root element; the open elements are kept on a stack.
            juce::Result elements()
            {
                // Holds the names of the open elements, innermost last, so an end tag is compared
                // with back() only. Keeping them here instead of recursing means that deep nesting
                // does not use up the call stack.
                std::vector<Name> open;

                for (;;)
                {
                    // At a start tag's '<'.
                    if ((int) open.size() >= maxDepth)
                        return fail ("elements nested deeper than " + juce::String (maxDepth) + " levels");

                    ++pos;
                    Name name;

                    if (! readName (name))
                        return fail ("a tag without a name");

                    bool isEmpty = false;

                    if (auto r = attributes (isEmpty); r.failed())
                        return r;

                    // An element closed by "/>" has no end tag to wait for, so it is never pushed.
                    if (! isEmpty)
                        open.push_back (name);

                    // Content, until the next start tag or the end of the root.
                    for (;;)
                    {
                        // Nothing open means that the root has just closed, either by its end tag
                        // or, for a root such as <a/>, at once. For <a><b/></a> the stack holds
                        // only a until "</a>" pops it.
                        if (open.empty())
                            return juce::Result::ok();

                        if (pos >= chars.size())
                            return fail ("the document ends inside an element");

                        const auto c = chars[pos];

                        // References are checked in text as well as in attribute values, by the
                        // same rules.
                        if (c == '&')
                        {
                            if (auto r = reference(); r.failed())
                                return r;

                            continue;
                        }

                        if (c != '<')
                        {
                            ++pos;
                            continue;
                        }

                        if (startsWith ("</"))
                        {
                            pos += 2;
                            Name closing;

                            // The stack is not empty at this point, since the test at the top of
                            // the loop has returned otherwise, so back() is valid.
                            if (! readName (closing) || ! sameName (closing, open.back()))
                                return fail ("an end tag that does not match its start tag");

                            skipSpace();

                            if (! at ('>'))
                                return fail ("a malformed end tag");

                            ++pos;
                            open.pop_back();
                        }
                        else if (startsWith ("<!--"))
                        {
                            // The search starts behind the opening four characters, so "<!-->"
                            // cannot serve as its own end.
                            if (! skipPast ("-->", pos + 4))
                                return fail ("a comment does not end");
                        }
                        else if (startsWith ("<![CDATA["))
                        {
                            // The content is skipped unread: '<' and '&' are plain characters
                            // inside a CDATA section.
                            if (! skipPast ("]]>", pos + 9))
                                return fail ("a CDATA section does not end");
                        }
                        else if (startsWith ("<?"))
                        {
                            return fail ("a processing instruction inside the document");
                        }
                        else if (startsWith ("<!"))
                        {
                            return fail ("a declaration inside the document");
                        }
                        else
                        {
                            // Leaves pos on the '<', where the outer loop expects it.
                            break; // a start tag
                        }
                    }
                }
            }
        };

        // A file that exists but cannot be opened also counts as missing.
        enum class FileRead { ok, missing, tooLarge };

        // Replaces the contents of data. A missing file passes the size test, because its size is
        // reported as 0, and is caught when the stream fails to open.
        FileRead readFileBounded (const juce::File& file, juce::MemoryBlock& data)
        {
            // Checked before opening: a huge file is refused without reading a byte of it.
            if (file.getSize() > (juce::int64) maxBytes)
                return FileRead::tooLarge;

            juce::FileInputStream in (file);

            if (! in.openedOk())
                return FileRead::missing;

            // Read one byte more than allowed, so a file that grew since the size check still shows as too large.
            juce::MemoryOutputStream out (data, false);
            out.writeFromInputStream (in, (juce::int64) maxBytes + 1);
            // Trims the block to the bytes written. Until then it may include spare capacity,
            // which the size test below would count as data.
            out.flush();

            return data.getSize() > maxBytes ? FileRead::tooLarge : FileRead::ok;
        }

        // Shared by the file and memory paths so that both give the same reason. The shift turns
        // bytes into whole megabytes: 3145728 >> 20 is 3.
        const juce::String tooLargeReason = "it is larger than " + juce::String ((int) (maxBytes >> 20)) + " MB";
    }

    // Picks the decoder from the first bytes. text is cleared first and assigned only on success,
    // so after a failure it is empty.
    juce::Result decode (const void* data, size_t numBytes, Encodings encodings, juce::String& text)
    {
        text.clear();

        if (data == nullptr && numBytes > 0)
            return juce::Result::fail ("it could not be read");

        if (numBytes > maxBytes)
            return juce::Result::fail (tooLargeReason);

        const auto* bytes = static_cast<const unsigned char*> (data);

        // Must come before the UTF-16 test: the little-endian UTF-32 mark begins with ff fe, which
        // is the whole UTF-16 mark.
        if (hasPrefix (bytes, numBytes, { 0xff, 0xfe, 0, 0 }) || hasPrefix (bytes, numBytes, { 0, 0, 0xfe, 0xff }))
            return juce::Result::fail ("it is UTF-32 text, which is not read: save it as UTF-8");

        // The mark is left out of the decoded text, where the scan would otherwise meet it as text
        // before the root element.
        if (hasPrefix (bytes, numBytes, { 0xef, 0xbb, 0xbf }))
            return decodeUtf8 (static_cast<const char*> (data) + 3, numBytes - 3, text);

        const auto littleEndian = hasPrefix (bytes, numBytes, { 0xff, 0xfe });

        if (littleEndian || hasPrefix (bytes, numBytes, { 0xfe, 0xff }))
        {
            if (encodings != Encodings::utf8OrUtf16)
                return juce::Result::fail ("it is UTF-16 text where only UTF-8 is read");

            return decodeUtf16 (bytes, numBytes, ! littleEndian, text);
        }

        // XML begins with '<' or white space: a zero byte among the first two means a wide encoding without the
        // byte order mark that would say which.
        if (numBytes >= 2 && (bytes[0] == 0 || bytes[1] == 0))
            return juce::Result::fail ("it is UTF-16 or UTF-32 text without a byte order mark: save it as UTF-8");

        return decodeUtf8 (static_cast<const char*> (data), numBytes, text);
    }

    juce::Result checkGrammar (const juce::String& text)
    {
        return GrammarCheck (text).run();
    }

    // Returns a tree only when every stage succeeded. When why is given it is written in either
    // case, with an ok result on success.
    std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, Encodings encodings, juce::Result* why)
    {
        juce::String text;
        auto result = decode (data, numBytes, encodings, text);

        if (result.wasOk())
            result = checkGrammar (text);

        std::unique_ptr<juce::XmlElement> xml;

        if (result.wasOk())
        {
            // Runs only on text that passed the scan; the parser can still refuse it, which gets a
            // general reason without a line.
            xml = juce::parseXML (text);

            if (xml == nullptr)
                result = juce::Result::fail ("it is not well-formed XML");
        }

        if (why != nullptr)
            *why = result;

        return xml;
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::Result* why)
    {
        juce::MemoryBlock data;

        switch (readFileBounded (file, data))
        {
            case FileRead::ok:
                // parse sets why itself, while the other cases must do so here because they never
                // reach it.
                return parse (data.getData(), data.getSize(), Encodings::utf8OrUtf16, why);

            case FileRead::tooLarge:
                if (why != nullptr)
                    *why = juce::Result::fail (tooLargeReason);
                return {};

            case FileRead::missing:
            default:
                if (why != nullptr)
                    *why = juce::Result::fail ("it could not be read");
                return {};
        }
    }

    // Applies the same decoding and grammar rules as parse but builds no tree, so a true result
    // does not promise that the framework's parser will take the text.
    bool isAcceptable (const void* data, size_t numBytes, Encodings encodings)
    {
        juce::String text;
        return decode (data, numBytes, encodings, text).wasOk() && checkGrammar (text).wasOk();
    }
}
