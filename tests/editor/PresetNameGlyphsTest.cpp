// A preset name can be anything a user types: what the embedded face has no glyph for is drawn from a system
// face, in the preset button and in the presets list, at every scale, never as the face's empty box.

#include "editor/look/Palette.h"
#include "editor/pages/PresetsPage.h"
#include "editor/look/UiFont.h"
#include "editor/controls/PresetButton.h"
#include "presets/PresetManager.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    const juce::String cjkName (juce::CharPointer_UTF8 ("\xe5\xa4\x9c\xe3\x81\xae\xe9\x9b\xa8"));              // night rain
    const juce::String accentedName (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc3\x85ngstr\xc3\xb6m \xc5\x93uvre"));

    // A private-use character of the last plane: no face draws it, so it shows what a missing glyph looks like.
    constexpr juce::juce_wchar missingCharacter = 0x10FFFD;

    // The name as it looks when none of its glyphs can be found: each character but the spaces an empty box.
    // The name backwards: drawn with real glyphs it looks different, drawn as boxes it looks the same.
    juce::String reversed (const juce::String& name)
    {
        juce::String backwards;

        for (auto c : name)
            backwards = juce::String::charToString (c) + backwards;

        return backwards;
    }

    juce::String asMissingGlyphs (const juce::String& name)
    {
        juce::String boxes;

        for (auto c : name)
            boxes += juce::String::charToString (c == ' ' ? c : missingCharacter);

        return boxes;
    }

    int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
            for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
                count += std::abs ((int) a.getPixelAt (x, y).getAlpha() - (int) b.getPixelAt (x, y).getAlpha()) > 64 ? 1 : 0;

        return count;
    }

    int inkedPixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 64 ? 1 : 0;

        return count;
    }

    // Set VANTARO_TEST_RENDER_DIR to look at what was compared.
    void keepForReview (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTARO_TEST_RENDER_DIR", {});

        if (! juce::File::isAbsolutePath (folder))
            return;

        // On the page's background, as the user sees it.
        juce::Image onPage (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
        juce::Graphics g (onPage);
        g.fillAll (backgroundColour);
        g.drawImageAt (image, 0, 0);

        juce::FileOutputStream out (juce::File (folder).getChildFile (name + ".png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (onPage, out);
    }

    juce::Image renderPresetButton (const juce::String& name, float scale)
    {
        PresetButton button;
        button.setBounds (0, 0, 125, 18);
        button.setPresetList ({ name }, 0, false);
        return button.createComponentSnapshot (button.getLocalBounds(), true, scale);
    }

    juce::Image renderListRow (PresetsPage& page, int row, float scale)
    {
        constexpr int width = 324, height = 26;
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        page.paintListBoxItem (row, g, width, height, false);
        return image;
    }
}

TEST (PresetNameGlyphs, EveryCharacterOfACjkOrAccentedNameHasAGlyphOfItsOwn)
{
    auto typeface = uiFont (12.0f).getTypefacePtr();
    ASSERT_NE (typeface, nullptr);

    juce::Path box;
    ASSERT_TRUE (typeface->getOutlineForGlyph ((int) missingCharacter, box));
    ASSERT_FALSE (box.isEmpty()) << "the face draws a missing glyph as a box";

    // Every face draws all the characters it lacks alike (an empty box, sometimes marked): different characters
    // drawn alike are missing, whichever face they came from.
    for (const auto& name : { cjkName, accentedName })
    {
        std::map<juce::juce_wchar, juce::Path> glyphs;

        for (auto c : name)
            if (c != ' ')
                typeface->getOutlineForGlyph ((int) c, glyphs[c]);

        for (const auto& [c, glyph] : glyphs)
        {
            const auto code = "U+" + juce::String::toHexString ((int) c);
            EXPECT_FALSE (glyph.isEmpty()) << code;
            EXPECT_TRUE (glyph != box) << code << " is drawn as the embedded face's missing glyph";

            for (const auto& [other, otherGlyph] : glyphs)
                EXPECT_TRUE (other == c || glyph != otherGlyph) << code << " and U+" << juce::String::toHexString ((int) other)
                                                                 << " are drawn alike";
        }
    }
}

TEST (PresetNameGlyphs, ThePresetButtonDrawsTheNamesGlyphsAtBothScales)
{
    for (const auto& name : { cjkName, accentedName })
        for (auto scale : { 1.0f, 2.0f })
        {
            const auto drawn = renderPresetButton (name, scale);
            const auto boxes = renderPresetButton (asMissingGlyphs (name), scale);
            const auto backwards = renderPresetButton (reversed (name), scale);
            const auto label = "button-" + juce::String (name.length()) + "-" + juce::String (juce::roundToInt (scale * 100));
            keepForReview (drawn, label);
            keepForReview (boxes, label + "-boxes");

            EXPECT_GT (inkedPixels (drawn), 20 * scale * scale) << name << " at " << scale;
            EXPECT_GT (pixelsThatDiffer (drawn, boxes), 20 * scale * scale) << name << " at " << scale << " looks like empty boxes";
            EXPECT_GT (pixelsThatDiffer (drawn, backwards), 20 * scale * scale) << name << " at " << scale << " looks like boxes of another face";
        }
}

TEST (PresetNameGlyphs, ThePresetsListDrawsTheNamesGlyphsAtBothScales)
{
    ScopedPresetFolder presetFolder;

    for (const auto& name : { cjkName, accentedName, asMissingGlyphs (cjkName), asMissingGlyphs (accentedName),
                              reversed (cjkName), reversed (accentedName) })
        ASSERT_TRUE (PresetManager::writePresetFile (PresetManager::getPresetFile (name), juce::ValueTree (StateIds::parameters), false));

    VantaroAudioProcessor processor;
    auto& library = processor.presetManager;
    PresetsPage page (library);

    for (const auto& name : { cjkName, accentedName })
        for (auto scale : { 1.0f, 2.0f })
        {
            ASSERT_GE (library.indexOf (name), 0) << name;
            const auto drawn = renderListRow (page, library.indexOf (name), scale);
            const auto boxes = renderListRow (page, library.indexOf (asMissingGlyphs (name)), scale);
            const auto backwards = renderListRow (page, library.indexOf (reversed (name)), scale);
            const auto label = "list-" + juce::String (name.length()) + "-" + juce::String (juce::roundToInt (scale * 100));
            keepForReview (drawn, label);
            keepForReview (boxes, label + "-boxes");

            EXPECT_GT (inkedPixels (drawn), 20 * scale * scale) << name << " at " << scale;
            EXPECT_GT (pixelsThatDiffer (drawn, boxes), 20 * scale * scale) << name << " at " << scale << " looks like empty boxes";
            EXPECT_GT (pixelsThatDiffer (drawn, backwards), 20 * scale * scale) << name << " at " << scale << " looks like boxes of another face";
        }
}
