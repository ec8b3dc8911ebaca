// What the FX page looks like, checked on real renders: the embedded typeface, the two-colour palette, and
// that nothing reaches a closed editor.

#include "editor/Palette.h"
#include "editor/UiFont.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

#include <thread>

namespace
{
    class EditorRendering : public EditorFixture {};

    // How far a pixel is from the line between the background and the foreground colour, in 0..255 steps:
    // anti-aliased edges lie on that line, any third colour does not.
    float distanceFromPalette (juce::Colour pixel)
    {
        const float bg[] = { backgroundColour.getFloatRed(), backgroundColour.getFloatGreen(), backgroundColour.getFloatBlue() };
        const float fgc[] = { foregroundColour.getFloatRed(), foregroundColour.getFloatGreen(), foregroundColour.getFloatBlue() };
        const float px[] = { pixel.getFloatRed(), pixel.getFloatGreen(), pixel.getFloatBlue() };

        float dot = 0.0f, length = 0.0f;

        for (int c = 0; c < 3; ++c)
        {
            dot += (px[c] - bg[c]) * (fgc[c] - bg[c]);
            length += (fgc[c] - bg[c]) * (fgc[c] - bg[c]);
        }

        const auto t = juce::jlimit (0.0f, 1.0f, dot / length);
        float distance = 0.0f;

        for (int c = 0; c < 3; ++c)
            distance = juce::jmax (distance, std::abs (px[c] - (bg[c] + t * (fgc[c] - bg[c]))));

        return distance * 255.0f;
    }
}

TEST_F (EditorRendering, TextIsDrawnWithTheEmbeddedTypeface)
{
    const auto embedded = getEmbeddedTypeface();
    ASSERT_NE (embedded, nullptr);
    EXPECT_TRUE (embedded->getName().containsIgnoreCase ("Space Grotesk")) << embedded->getName();

    for (auto height : { 11.0f, 12.0f })
    {
        const auto font = uiFont (height);
        EXPECT_EQ (font.getTypefacePtr().get(), embedded.get());
        EXPECT_FLOAT_EQ (font.getHeight(), height);
    }

    // And it is not what the system would have drawn: the same word in the default font has other widths.
    EXPECT_NE (uiFont (12.0f).getStringWidthFloat ("density"), juce::Font (12.0f).getStringWidthFloat ("density"));
}

TEST_F (EditorRendering, TheFxPageUsesOnlyThePaletteColoursAtBothScales)
{
    for (auto scale : { 1.0f, 2.0f })
    {
        auto& page = openEditor().getFxPage();
        const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, scale);

        int foregroundish = 0, offPalette = 0;
        float worst = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                const auto distance = distanceFromPalette (pixel);
                worst = juce::jmax (worst, distance);
                offPalette += distance > 6.0f ? 1 : 0;
                foregroundish += pixel.getBrightness() > 0.5f ? 1 : 0;
            }

        EXPECT_EQ (image.getWidth(), juce::roundToInt (360 * scale));
        EXPECT_EQ (offPalette, 0) << "scale " << scale << ": worst distance " << worst;
        EXPECT_GT (foregroundish, 1000 * scale * scale) << "labels, values and tracks are drawn";
        closeEditor();
    }
}

TEST_F (EditorRendering, APresetChangeReportedFromAHostThreadReachesTheEditorOnlyOnTheMessageThread)
{
    openEditor();
    ASSERT_TRUE (processor->presetManager.onPresetStateChanged);

    // From a host's thread while the editor is open: touching a component there would trip the framework's
    // message-thread assertions, which fail this test.
    std::thread host ([this] { processor->presetManager.onPresetStateChanged(); });
    host.join();

    // After the editor is gone the callback stays behind and must do nothing.
    closeEditor();
    processor->presetManager.onPresetStateChanged();
    std::thread lateHost ([this] { processor->presetManager.onPresetStateChanged(); });
    lateHost.join();
    SUCCEED();
}

TEST_F (EditorRendering, PresetDisplaysFollowTheLibraryOnEveryPage)
{
    openEditor();
    processor->presetManager.savePreset ("Dust");
    processor->presetManager.loadPreset (processor->presetManager.indexOf ("Dust"));
    setValue ("size", 600.0f);
    juce::ignoreUnused (processor->apvts.copyState());   // the framework mirrors the value into the tree


    for (auto page : { Page::fx, Page::modulation, Page::presets, Page::settings })
        EXPECT_EQ (editor->getHeader (page).getPresetButton().getDisplayText(), "Dust *");
}

TEST (PresetButtonText, ShowsTheCurrentNameMarksEditsAndFallsBackToInit)
{
    PresetButton button;
    EXPECT_EQ (button.getDisplayText(), "init");

    button.setPresetList ({ "Init", "Dust" }, 1, true);
    EXPECT_EQ (button.getDisplayText(), "Dust *");

    button.setPresetList ({ "Init", "Dust" }, 5, false);
    EXPECT_EQ (button.getDisplayText(), "init");

    // A negative index is a state under no preset (its preset deleted with the edits kept).
    button.setPresetList ({ "Init", "Dust" }, -1, true);
    EXPECT_EQ (button.getDisplayText(), "no preset *");
}

TEST (PresetButtonMenu, ListsEveryPresetAndReportsTheChosenIndex)
{
    PresetButton button;
    button.setPresetList ({ "Init", "Dust", "Glass" }, 1, false);

    const auto menu = button.createMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    juce::StringArray texts;

    while (items.next())
        texts.add (items.getItem().text);

    EXPECT_EQ (texts, juce::StringArray ({ "Init", "Dust", "Glass" }));

    int chosen = -1;
    button.onPresetChosen = [&chosen] (int index) { chosen = index; };
    button.menuClosed (3);
    EXPECT_EQ (chosen, 2);

    chosen = -1;
    button.menuClosed (0);
    EXPECT_EQ (chosen, -1) << "a dismissed menu chooses nothing";
}
