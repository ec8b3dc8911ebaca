// Writes the fuzzers' seed corpora: real chunks and files as the plug-in writes them, and the hostile shapes
// the readers must refuse or survive. Usage: vantaro_fuzz_seeds <corpus folder>; it fills the folder's
// state-chunk, preset-file and settings-file subfolders, replacing what they held.

#include "modulation/ModSlotIds.h"
#include "modulation/ModTargets.h"
#include "modulation/RandomSteps.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/StateContent.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <cstdio>

namespace
{
    // The name becomes the file's name in its corpus folder, so within one list a later seed with
    // the same name takes the place of an earlier one.
    struct Seed
    {
        juce::String name;
        juce::MemoryBlock data;
    };

    // The text's UTF-8 bytes without the terminating null, unlike chunkOf, which writes the null
    // too. An empty text gives an empty block, which writeSeeds turns into an empty file.
    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // Elements one inside the other, so depth is the number of levels: 2 gives an opening tag
    // twice, then its closing tag twice. What the caller wraps around the text adds to it: nested
    // (31) in a state root is 32 levels deep, and 33 once presetText puts the preset's root around
    // that.
    juce::String nested (int depth)
    {
        juce::String text;
        for (int i = 0; i < depth; ++i)
            text << "<a>";
        for (int i = 0; i < depth; ++i)
            text << "</a>";
        return text;
    }

    // The framework's binary wrapper around state text, with the length it declares.
    juce::MemoryBlock chunkOf (const juce::String& text, int declaredLength)
    {
        juce::MemoryBlock chunk;
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        // Written as given and never checked against the text, so a seed can declare zero, a
        // negative length or far more than follows.
        out.writeInt (declaredLength);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        // The stream may keep spare room in the block while it is open. Flushing trims the block
        // to the bytes written, which has to happen here because the stream is still alive when
        // the chunk is returned.
        out.flush();
        return chunk;
    }

    // The well-formed case: the declared length counts the terminating null that the other
    // overload writes. An empty state root of 13 characters declares 14.
    juce::MemoryBlock chunkOf (const juce::String& text)
    {
        return chunkOf (text, (int) text.getNumBytesAsUTF8() + 1);
    }

    // The state must be valid, since createXml gives a null pointer for an invalid tree. The
    // format drops line breaks but keeps the XML declaration, so a state wrapped by presetText
    // carries a second declaration inside the preset's root.
    juce::String stateText (const juce::ValueTree& state)
    {
        return state.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // The state with one parameter's stored value replaced by text.
    juce::ValueTree withValue (juce::ValueTree state, const char* parameterId, const juce::String& value)
    {
        // A ValueTree passed by value still shares its node with the caller's. Without this copy
        // the bad value would land in the caller's state and in whatever is built from it
        // afterwards.
        state = state.createCopy();
        // The value is stored as a string, so text such as nan or 1e30 reaches the XML letter for
        // letter and no parameter gets to clamp it. The id must have an entry in the state: on a
        // child that isn't found, setProperty changes nothing.
        state.getChildWithProperty (StateIds::parameterEntryId, parameterId).setProperty (StateIds::parameterEntryValue, value, nullptr);
        return state;
    }

    // The state with one property of a child node ("MODMATRIX", "RANDOMSTEPS") replaced by text.
    juce::ValueTree withNodeValue (juce::ValueTree state, const juce::Identifier& node, const juce::Identifier& property,
                                   const juce::String& value)
    {
        state = state.createCopy();
        // A property the node lacks would be added rather than replaced, so the caller has to pass
        // an id the state already uses for the seed to corrupt a real value.
        state.getChildWithName (node).setProperty (property, value, nullptr);
        return state;
    }

    // Neither argument is escaped or checked: the state goes in as markup, and base can be text
    // that is no flag at all, such as maybe.
    juce::String presetText (const juce::String& stateXml, const char* base = "0")
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + PresetFileFormat::rootTag + " "
             + PresetFileFormat::baseAttribute + "=\"" + base + "\">" + stateXml + "</" + PresetFileFormat::rootTag + ">";
    }

    // The values go in unescaped, so a caller that wants markup inside a value passes it already
    // escaped, and one that passes plain text must keep quotes out of it.
    juce::String settingsText (const juce::String& windowSize, const juce::String& stfuOnLoad)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"" + juce::String (SettingsKeys::windowSizeGlobal)
             + "\" val=\"" + windowSize + "\"/>\n  <VALUE name=\"" + SettingsKeys::stfuOnLoadGlobal + "\" val=\"" + stfuOnLoad
             + "\"/>\n</PROPERTIES>\n";
    }

    // The framework's binary settings forms: "PROP" and a count of name/value string pairs, or "CPRP" and the
    // same, gzip-compressed.
    juce::MemoryBlock binarySettings (const juce::String& name, const juce::String& value, bool compressed)
    {
        juce::MemoryBlock pairs;
        {
            // The inner scope ends this stream before the pairs are read below. Its destructor
            // trims the block to the bytes written; read earlier, the block could still include
            // spare room.
            juce::MemoryOutputStream out (pairs, false);
            out.writeInt (1);
            out.writeString (name);
            out.writeString (value);
        }

        juce::MemoryBlock file;
        juce::MemoryOutputStream out (file, false);
        out.writeInt ((int) juce::ByteOrder::makeInt (compressed ? 'C' : 'P', 'R', compressed ? 'P' : 'O', 'P'));

        if (compressed)
        {
            // The compressor holds back data until it is destroyed, so it lives only in this
            // branch: its last bytes are in the stream before the flush below.
            juce::GZIPCompressorOutputStream gzip (out, 9);
            gzip.write (pairs.getData(), pairs.getSize());
        }
        else
        {
            out.write (pairs.getData(), pairs.getSize());
        }

        out.flush();
        return file;
    }

    // The text in another encoding, as a text editor may save a file: UTF-8 or UTF-16 (either byte order) behind
    // its byte order mark, UTF-16 without one, or UTF-32 behind its mark.
    enum class Encoding { utf8WithMark, utf16LE, utf16BE, utf16LEWithoutMark, utf32LE };

    juce::MemoryBlock encoded (const juce::String& text, Encoding encoding)
    {
        juce::MemoryOutputStream out;

        if (encoding == Encoding::utf8WithMark)
        {
            out.write ("\xef\xbb\xbf", 3);
            out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        else if (encoding == Encoding::utf32LE)
        {
            // writeInt is little-endian, so the mark comes out as FF FE 00 00. The loop then
            // writes one four-byte integer per code point, with no terminator.
            out.writeInt (0xfeff);
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                out.writeInt ((int) p.getAndAdvance());
        }
        else
        {
            const auto bigEndian = encoding == Encoding::utf16BE;
            // Writes one 16-bit unit in the chosen byte order. The mark goes through it as well,
            // so it comes out as FF FE or FE FF to match the text: the letter A is 41 00 in
            // little-endian and 00 41 in big-endian.
            const auto unit = [&] (int u) { if (bigEndian) out.writeShortBigEndian ((short) u); else out.writeShort ((short) u); };

            // The encoding without a mark is little-endian too, since only utf16BE sets bigEndian.
            // It differs from utf16LE by the two missing bytes alone.
            if (encoding != Encoding::utf16LEWithoutMark)
                unit (0xfeff);

            // The pointer leads into storage owned by text, which outlives the loop. A character
            // beyond 16 bits is already a surrogate pair here and goes out as two units; the
            // terminating zero is not written.
            for (auto* u = text.toUTF16().getAddress(); *u != 0; ++u)
                unit ((int) (juce::uint16) *u);
        }

        return out.getMemoryBlock();
    }

    // A text in every encoding a file may come in, named after it.
    void addEncodings (std::vector<Seed>& seeds, const juce::String& name, const juce::String& text)
    {
        const std::pair<const char*, Encoding> encodings[] = {
            { "-utf8-mark", Encoding::utf8WithMark }, { "-utf16le", Encoding::utf16LE }, { "-utf16be", Encoding::utf16BE },
            { "-utf16-no-mark", Encoding::utf16LEWithoutMark }, { "-utf32", Encoding::utf32LE },
        };

        // Adds five seeds per call: the name real gives real-utf8-mark, real-utf16le and so on.
        for (const auto& [suffix, encoding] : encodings)
            seeds.push_back ({ name + suffix, encoded (text, encoding) });
    }

    void writeSeeds (const juce::File& folder, const std::vector<Seed>& seeds)
    {
        // Clearing first keeps a seed that was renamed or dropped from lingering. It also removes
        // inputs a fuzzer has added to the folder since, so anything worth keeping must be copied
        // out beforehand.
        folder.deleteRecursively();
        folder.createDirectory();

        // replaceWithData deletes the file when given nothing, and an empty file is a seed too.
        for (const auto& seed : seeds)
        {
            const auto file = folder.getChildFile (seed.name);

            if (seed.data.isEmpty())
                file.create();
            else
                file.replaceWithData (seed.data.getData(), seed.data.getSize());
        }

        std::printf ("%s: %d seeds\n", folder.getFullPathName().toRawUTF8(), (int) seeds.size());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vantaro_fuzz_seeds <corpus folder>\n");
        return 2;
    }

    // The order of these locals matters: they are destroyed in reverse, so the processor goes
    // before the preset folder it works in, and both go before the framework.
    const juce::ScopedJuceInitialiser_GUI framework;
    const ScopedPresetFolder presetFolder;
    // A relative path is taken from the working directory; an absolute one is used as it is.
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    VantaroAudioProcessor processor;
    // A deep copy, taken before the processor is changed below. Holding the live tree instead
    // would make the defaults seeds the same as the full ones.
    const auto defaults = processor.apvts.copyState();
    const auto defaultsText = stateText (defaults);

    setEveryParameterAwayFromDefault (processor);
    writeEveryAssignment (processor.apvts.state);
    writeEveryRandomStep (processor.apvts.state);
    // Taken after all three steps above, so it holds changed parameters, modulation assignments
    // and random steps together. The hostile values are then put into this state one at a time,
    // with everything around them intact.
    const auto full = processor.apvts.copyState();
    const auto fullText = stateText (full);

    // The processor still holds the full state here, so the real chunk carries that and not the
    // defaults.
    juce::MemoryBlock realChunk;
    processor.getStateInformation (realChunk);

    // Sixteen thousand nines, far beyond the largest double (about 1.8e308), and a long string to
    // carry through the readers as well.
    const auto hugeValue = juce::String::repeatedString ("9", 16000);
    const auto doctype = juce::String ("<!DOCTYPE PARAMETERS [<!ENTITY e SYSTEM \"/etc/hostname\">]>");

    const auto& firstSlot = getModSlotIds (modTargets()[0], 1);

    // States as text, each hostile in one way; both the chunk and the preset corpora carry them all.
    const std::vector<std::pair<const char*, juce::String>> states {
        { "defaults", defaultsText },
        { "full", fullText },
        { "lower-case-root", fullText.replace ("<PARAMETERS", "<parameters").replace ("</PARAMETERS>", "</parameters>") },
        { "wrong-root", fullText.replace ("<PARAMETERS", "<STATE").replace ("</PARAMETERS>", "</STATE>") },
        { "value-nan", stateText (withValue (full, "size", "nan")) },
        { "value-inf", stateText (withValue (full, "regen", "inf")) },
        { "value-minus-inf", stateText (withValue (full, "blend", "-inf")) },
        { "value-1e30", stateText (withValue (full, "density", "1e30")) },
        { "value-minus-1e30", stateText (withValue (full, "level", "-1e30")) },
        { "value-text", stateText (withValue (full, "damp", "loud")) },
        { "value-empty", stateText (withValue (full, "drive", "")) },
        { "value-huge", stateText (withValue (full, "spray", hugeValue)) },
        { "modulation-depth-nan", stateText (withNodeValue (full, StateIds::modMatrix, firstSlot.depth, "nan")) },
        { "modulation-dir-1e30", stateText (withNodeValue (full, StateIds::modMatrix, firstSlot.dir, "1e30")) },
        { "step-inf", stateText (withNodeValue (full, StateIds::randomSteps, randomStepId (1, 0), "inf")) },
        { "version-text", fullText.replace ("stateVersion=\"1\"", "stateVersion=\"new\"") },
        { "entries-only", "<PARAMETERS><PARAM id=\"size\" value=\"5\"/><PARAM id=\"size\" value=\"900\"/><NOTPARAM id=\"regen\" value=\"1\"/></PARAMETERS>" },
        { "empty-root", "<PARAMETERS/>" },
        { "repeated-attribute", "<PARAMETERS><PARAM id=\"size\" value=\"30\" value=\"900\"/><PARAM id=\"regen\" value=\"0.5\" base64:value=\"AAAA\"/></PARAMETERS>" },
        { "deep-at-limit", "<PARAMETERS>" + nested (31) + "</PARAMETERS>" },
        { "deep-beyond-limit", "<PARAMETERS>" + nested (40) + "</PARAMETERS>" },
        { "doctype", doctype + "<PARAMETERS>&e;</PARAMETERS>" },
        { "comments-cdata", "<?xml version=\"1.0\"?><!-- <a><a> --><PARAMETERS><![CDATA[<PARAM id=\"size\" value=\"nan\"/>]]><PARAM id=\"size\" value=\"30\"/></PARAMETERS>" },
    };

    std::vector<Seed> chunks;
    chunks.push_back ({ "real", realChunk });

    // These chunks have a correct wrapper and length, so a reader gets past the header and meets
    // the flaw in the state itself.
    for (const auto& [name, text] : states)
        chunks.push_back ({ name, chunkOf (text) });

    // Here the wrapper is at fault instead. The marker and the length take four bytes each, so
    // eight bytes of the real chunk are a header with no text, and 1 << 30 declares a gigabyte
    // over a short state.
    const std::pair<const char*, juce::MemoryBlock> malformedChunks[] = {
        { "truncated", juce::MemoryBlock (realChunk.getData(), realChunk.getSize() / 2) },
        { "header-only", juce::MemoryBlock (realChunk.getData(), 8) },
        { "length-zero", chunkOf (fullText, 0) },
        { "length-negative", chunkOf (fullText, -5) },
        { "length-beyond-data", chunkOf (defaultsText, 1 << 30) },
        { "wrong-magic", bytesOf ("VC3!" + defaultsText) },
        { "bare-xml", bytesOf (defaultsText) },
        { "utf16", [&] { juce::MemoryOutputStream out; out.writeInt (0x21324356); out.writeInt (64);
                         // The mark takes 2 bytes and the 13 characters 26, with no terminator, so
                         // 28 bytes follow a declared length of 64.
                         out.writeByte ((char) 0xff); out.writeByte ((char) 0xfe); out.writeText ("<PARAMETERS/>", true, false, nullptr);
                         return out.getMemoryBlock(); }() },
    };

    for (const auto& [name, data] : malformedChunks)
        chunks.push_back ({ name, data });

    // A chunk is UTF-8 whatever it starts with; an unknown entity's name the framework's parser reads as markup.
    chunks.push_back ({ "utf8-mark", [&] { const auto text = encoded (defaultsText, Encoding::utf8WithMark);
                                           juce::MemoryOutputStream out;
                                           out.writeInt (0x21324356);
                                           // Counts the three bytes of the mark and the text.
                                           // Unlike chunkOf, nothing here writes a terminating
                                           // null, so the text ends exactly where the data does.
                                           out.writeInt ((int) text.getSize());
                                           out << text;
                                           return out.getMemoryBlock(); }() });
    chunks.push_back ({ "entity-name-markup", chunkOf ("<PARAMETERS>&<PARAM id=\"size\" value=\"30\"/>;</PARAMETERS>") });
    // Read up to the only semicolon, the entity's name holds an opening tag and the start of a
    // second reference. Once that name is read as markup, the second reference has no semicolon
    // left to end it.
    chunks.push_back ({ "reference-cut-short", chunkOf ("<PARAMETERS>&<a>&#x;</PARAMETERS>") });

    writeSeeds (corpus.getChildFile ("state-chunk"), chunks);

    std::vector<Seed> presets;
    // This seed must stay first in the list: the encodings added below are made from
    // presets.front().
    presets.push_back ({ "real", [&] { juce::MemoryBlock data; PresetManager::getPresetFile (PresetFileFormat::initPresetName).loadFileAsData (data); return data; }() });

    for (const auto& [name, text] : states)
        presets.push_back ({ name, bytesOf (presetText (text)) });

    // Most of these spell out the preset's root by hand, because presetText can only build a
    // correct one around a state. The first is well formed and differs in its base flag; the last
    // has no bytes at all.
    const std::pair<const char*, juce::String> malformedPresets[] = {
        { "base", presetText (defaultsText, "1") },
        { "base-text", presetText (defaultsText, "maybe") },
        { "text-before-state", "<VANTARO_PRESET base=\"0\">hello" + defaultsText + "</VANTARO_PRESET>" },
        { "other-child-first", "<VANTARO_PRESET base=\"0\"><NOTES/>" + defaultsText + "</VANTARO_PRESET>" },
        { "no-state", "<VANTARO_PRESET base=\"0\"/>" },
        { "wrong-root", "<PRESET base=\"0\">" + defaultsText + "</PRESET>" },
        { "bare-state", defaultsText },
        { "truncated", presetText (fullText).substring (0, 900) },
        { "preset-deep-beyond-limit", "<VANTARO_PRESET>" + nested (40) + "</VANTARO_PRESET>" },
        { "preset-doctype", doctype + "<VANTARO_PRESET base=\"0\">&e;</VANTARO_PRESET>" },
        { "empty", "" },
    };

    for (const auto& [name, text] : malformedPresets)
        presets.push_back ({ name, bytesOf (text) });

    // Files an editor saved in another encoding; in UTF-16 no check of single bytes sees an instruction, and this
    // one, 80 bytes, looped the parser at every instance's start.
    addEncodings (presets, "real", presets.front().data.toString());
    // The 39 characters and the mark make 40 units of two bytes, the 80 bytes mentioned above.
    presets.push_back ({ "utf16-instruction-then-text-hang", encoded ("<VANTARO_PRESET><?p?>t</VANTARO_PRESET>", Encoding::utf16LE) });
    presets.push_back ({ "utf16be-instruction-then-text-hang", encoded ("<VANTARO_PRESET><?p?>t</VANTARO_PRESET>", Encoding::utf16BE) });
    // An empty state root sits inside the entity's name, ahead of the real state, so how the
    // reader treats the reference decides which of the two it meets first.
    presets.push_back ({ "entity-name-markup", bytesOf ("<VANTARO_PRESET base=\"0\">&<PARAMETERS/>;" + defaultsText + "</VANTARO_PRESET>") });

    writeSeeds (corpus.getChildFile ("preset-file"), presets);

    // Must come before the next seed, which loads the file this writes.
    writeGlobalSettings (125.0, false);
    std::vector<Seed> settings;
    settings.push_back ({ "real", [&] { juce::MemoryBlock data; getGlobalSettingsFile().loadFileAsData (data); return data; }() });

    // The replaced root names change the opening and the closing tag alike, so those texts stay
    // well formed. The truncated one is cut inside the first key's name: the declaration, the root
    // and the start of the entry take 67 characters, which leaves three of the name.
    const std::pair<const char*, juce::String> settingsTexts[] = {
        { "nan", settingsText ("nan", "nan") },
        { "inf", settingsText ("inf", "-inf") },
        { "1e30", settingsText ("1e30", "1e30") },
        { "negative", settingsText ("-100", "-1") },
        { "text", settingsText ("big", "yes") },
        { "empty-values", settingsText ("", "") },
        { "huge-value", settingsText (hugeValue, "1") },
        { "value-as-element", "<PROPERTIES><VALUE name=\"windowSizeGlobal\"><big/></VALUE></PROPERTIES>" },
        { "other-keys", "<PROPERTIES><VALUE name=\"\" val=\"1\"/><VALUE name=\"someoneElsesKey\" val=\"keep\"/></PROPERTIES>" },
        { "wrong-root", settingsText ("150", "0").replace ("PROPERTIES", "SETTINGS") },
        { "root-in-other-case", settingsText ("150", "0").replace ("PROPERTIES", "PROPErTIES") },
        { "deep-beyond-limit", "<PROPERTIES>" + nested (40) + "</PROPERTIES>" },
        { "doctype", doctype + "<PROPERTIES><VALUE name=\"windowSizeGlobal\" val=\"&e;\"/></PROPERTIES>" },
        { "truncated", settingsText ("150", "0").substring (0, 70) },
        { "empty", "" },
    };

    for (const auto& [name, text] : settingsTexts)
        settings.push_back ({ name, bytesOf (text) });

    // The uncompressed form holds a count of one, then the key and its value as strings, with no
    // XML for the text checks to look at.
    settings.push_back ({ "binary", binarySettings (SettingsKeys::windowSizeGlobal, "150", false) });
    settings.push_back ({ "binary-compressed", binarySettings (SettingsKeys::windowSizeGlobal, "150", true) });
    // Expands a thousandfold: a few kilobytes on disk, megabytes in memory.
    settings.push_back ({ "binary-compressed-expanding", binarySettings (SettingsKeys::windowSizeGlobal, juce::String::repeatedString ("1", 4 * 1024 * 1024), true) });

    // The settings in other encodings, the same loop in UTF-16, and the loop escaped inside a value, which the
    // framework's properties file parsed again at every save.
    addEncodings (settings, "real", settingsText ("150.0", "0"));
    settings.push_back ({ "utf16-instruction-then-text-hang", encoded ("<PROPERTIES><?p?>t</PROPERTIES>", Encoding::utf16LE) });
    settings.push_back ({ "escaped-markup-value-hang", bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"k\" val=\"&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;\"/>\n</PROPERTIES>\n") });
    // The file itself is well-formed XML; only after unescaping does the first value become an
    // element with a child, and the second a document type followed by an element.
    settings.push_back ({ "escaped-markup-values", bytesOf (settingsText ("&lt;a&gt;&lt;b/&gt;&lt;/a&gt;", "&lt;!DOCTYPE a&gt;&lt;a/&gt;")) });
    // An entry under another key whose value is an element with a child of its own, next to an
    // ordinary window size, so a reader meets both kinds of value in one file.
    settings.push_back ({ "value-element-kept", bytesOf ("<PROPERTIES><VALUE name=\"other\"><list><item n=\"1\"/></list></VALUE>"
                                                         "<VALUE name=\"windowSizeGlobal\" val=\"80\"/></PROPERTIES>") });

    writeSeeds (corpus.getChildFile ("settings-file"), settings);
    return 0;
}
