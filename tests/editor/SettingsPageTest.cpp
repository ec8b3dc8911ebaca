// The settings page driven as a user drives it: edits kept until saved, the settings file written only by
// "save" and "reset", what another instance saved shown when the page is shown again, a save that fails said
// to have failed, and the donation badge drawn in the foreground.

#include "editor/MakerLinks.h"
#include "editor/Palette.h"
#include "presets/GlobalSettings.h"
#include "presets/StorageLocations.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/TemporaryPresetFolder.h"

namespace
{

    // Exercises the settings page inside an open editor, and the badge component on its own. The
    // fixture starts without a settings file; the page tests then move sliders, run the buttons'
    // callbacks directly and compare three results: the text shown, the values read back from the
    // file and the editor's size in pixels. A test that needs stored values writes the file while
    // the page is hidden, because showing the page is what rereads it. The badge tests need no
    // editor: they render the component to an image, inspect its pixels and record the address a
    // click would open.
    class SettingsPageTest : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            // Deleted before the editor opens, so the page starts from the defaults (100%, on)
            // that the tests first expect.
            getGlobalSettingsFile().deleteFile();
            openEditor();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            // Last, after the editor is gone, so that nothing this test saved is there for the
            // next one.
            getGlobalSettingsFile().deleteFile();
        }

        SettingsPage& page() { return editor->getSettingsPage(); }

        void showSettings() { editor->showPage (Page::settings); }

        // To the FX page and back, through the headers' buttons.
        void leaveAndComeBack()
        {
            page().getHeader().getLogo().onClick();
            // A failed ASSERT returns from this helper only; the calling test carries on with its
            // next line.
            ASSERT_FALSE (page().isVisible());
            editor->getFxPage().getHeader().getPageButton (Page::settings).onClick();
            ASSERT_TRUE (page().isVisible());
        }

        void expectShown (const char* windowSize, const char* stfuOnLoad)
        {
            EXPECT_EQ (page().windowSizeText(), juce::String (windowSize));
            EXPECT_EQ (page().stfuOnLoadText(), juce::String (stfuOnLoad));
        }

        void expectEditorSize (int width, int height)
        {
            EXPECT_EQ (editor->getWidth(), width);
            EXPECT_EQ (editor->getHeight(), height);
        }

        void writeRawWindowSize (const juce::String& text)
        {
            // Goes through the settings object because writeGlobalSettings takes a number: here
            // text such as "nan" must reach the file exactly as given. The save is made at once,
            // so the next showing of the page finds it.
            auto settings = openGlobalSettings();
            settings->setValue (SettingsKeys::windowSizeGlobal, text);
            ASSERT_TRUE (settings->saveIfNeeded());
        }
    };

    // A 400 x 400 document with one black square in the middle, black written as given.
    juce::String squareDocument (const juce::String& black)
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 400\">"
               "<rect x=\"100\" y=\"100\" width=\"200\" height=\"200\" fill=\"" + black + "\"/></svg>";
    }

    // The colour of a drawn pixel, whatever its coverage, is the foreground (allowing for the rounding of
    // translucent pixels).
    bool isForegroundColoured (juce::Colour pixel)
    {
        // Images keep colour multiplied by alpha in 8 bits, so a half transparent pixel loses
        // precision. A channel of 201 at alpha 128 is kept as 100 or 101 and comes back as about
        // 199 or 201, hence the allowance of 2.
        const auto within = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
        return within (pixel.getRed(), foregroundColour.getRed()) && within (pixel.getGreen(), foregroundColour.getGreen())
            && within (pixel.getBlue(), foregroundColour.getBlue());
    }

    juce::Image render (juce::Component& component)
    {
        // At scale 1 an image pixel has the same coordinates as the component's own, which the
        // badge tests rely on when they pick pixels.
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }
}

TEST_F (SettingsPageTest, AnEditSurvivesLeavingThePageAndOnlySaveWritesItAndRescales)
{
    showSettings();
    expectShown ("100%", "on");

    // The synchronous notification runs the slider's callbacks before setValue returns, so the
    // edit is already noted on the next line without a message loop.
    page().getWindowSizeSlider().setValue (150.0, juce::sendNotificationSync);
    EXPECT_TRUE (page().hasUnsavedEdits());

    leaveAndComeBack();
    expectShown ("150%", "on");
    EXPECT_FALSE (getGlobalSettingsFile().exists()) << "leaving the page writes nothing";
    // The slider stands at 150 but the window keeps its 100% size until the edit is saved.
    expectEditorSize (360, 488);

    page().getSaveButton().onClick();
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 150.0);
    EXPECT_TRUE (readStfuOnLoadGlobal());
    EXPECT_FALSE (page().hasUnsavedEdits());
    EXPECT_EQ (page().saveStatusText(), "saved");
    // 150% of the 360 by 488 base size: 360 * 1.5 = 540 and 488 * 1.5 = 732.
    expectEditorSize (540, 732);
}

TEST_F (SettingsPageTest, ResetClosesAnOpenValueFieldAndWritesTheDefaultsAtOnce)
{
    writeGlobalSettings (150.0, false);
    // Puts the window at 150% too, so that the 360 by 488 expected at the end can only come from
    // the reset.
    editor->setUiScale (1.5f);
    showSettings();
    expectShown ("150%", "off");

    auto& slider = page().getWindowSizeSlider();
    const auto doubleClick = mouseEventOn (slider, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 2);
    slider.mouseDoubleClick (doubleClick);
    auto* field = page().getValueEditor();
    ASSERT_NE (field, nullptr);
    // The field holds the bare number, while the row's own text keeps its percent sign.
    EXPECT_EQ (field->getText(), "150");
    EXPECT_EQ (page().windowSizeText(), "150%");

    slider.mouseDoubleClick (doubleClick);
    EXPECT_EQ (page().getValueEditor(), field) << "a second double-click opens no second field";

    field->setText ("170", false);
    page().getResetButton().onClick();
    EXPECT_EQ (page().getValueEditor(), nullptr);
    field->onFocusLost();   // what the field's removal causes: it must not commit the typed 170

    expectShown ("100%", "on");
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 100.0);
    EXPECT_TRUE (readStfuOnLoadGlobal());
    EXPECT_FALSE (page().hasUnsavedEdits());
    expectEditorSize (360, 488);
}

TEST_F (SettingsPageTest, ShowingThePageRereadsTheFileUnlessItHoldsUnsavedEdits)
{
    showSettings();
    editor->showPage (Page::fx);
    writeGlobalSettings (75.0, false);   // another instance saves meanwhile
    showSettings();
    expectShown ("75%", "off");
    EXPECT_FALSE (page().hasUnsavedEdits());

    // The switch is a slider: 1 is on, 0 is off.
    page().getStfuOnLoadSlider().setValue (1.0, juce::sendNotificationSync);
    editor->showPage (Page::fx);
    writeGlobalSettings (120.0, false);
    showSettings();
    // The file now holds 120 and off, yet both shown values stay. One unsaved edit holds back the
    // reread of the whole page, including the window size the user did not touch.
    expectShown ("75%", "on");
}

TEST_F (SettingsPageTest, ATypedWindowSizeIsTakenInPercentClampedToTheRange)
{
    struct Case { const char* typed; double expected; };
    // The range is 50 to 200: 180 passes unchanged, 500 comes down to 200 and 10 goes up to 50.
    const Case cases[] = { { "180", 180.0 }, { "500", 200.0 }, { "10", 50.0 } };

    showSettings();

    for (const auto& c : cases)
    {
        page().openValueEditor();
        auto* field = page().getValueEditor();
        ASSERT_NE (field, nullptr);
        // The field starts at the slider's left edge, 100, and runs to 322, past the slider's end
        // at 272. Both are centred on y = 139: 126 + 13 and 134 + 5.
        EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (100, 126, 222, 26)) << "over the slider and the value it replaces";
        field->setText (c.typed, false);
        // Setting the text commits nothing; this callback, which the return key triggers, takes
        // the value and closes the field.
        field->onReturnKey();

        EXPECT_EQ (page().getValueEditor(), nullptr);
        EXPECT_DOUBLE_EQ (page().getWindowSizeSlider().getValue(), c.expected) << c.typed;
        EXPECT_TRUE (page().hasUnsavedEdits());
    }

    // A typed value is an edit like a moved slider, so it stays in the page until saved.
    EXPECT_FALSE (getGlobalSettingsFile().exists());
}

TEST_F (SettingsPageTest, ASaveThatCannotWriteTheFileSaysSoAndKeepsTheEdit)
{
    showSettings();
    page().getWindowSizeSlider().setValue (150.0, juce::sendNotificationSync);

    {
        // The block limits the redirection: the save after it presses the same button with the
        // same edit and must succeed.
        ScopedPresetFolder scratch;
        const auto plainFile = scratch.folder().getChildFile ("plain-file");
        ASSERT_TRUE (plainFile.create().wasOk());

        // No folder can be made under a plain file, whoever runs the tests (root too).
        setTestEnvironmentVariable (StorageLocations::presetDirVariable, plainFile.getChildFile ("presets").getFullPathName());

        page().getSaveButton().onClick();
        EXPECT_EQ (page().saveStatusText(), "save failed");
        EXPECT_TRUE (page().hasUnsavedEdits());
        EXPECT_FALSE (getGlobalSettingsFile().exists());

        // The failed save left the edit unsaved, so showing the page again must neither reread the
        // file nor clear the failure message.
        leaveAndComeBack();
        expectShown ("150%", "on");
        EXPECT_EQ (page().saveStatusText(), "save failed");
    }

    page().getSaveButton().onClick();
    EXPECT_EQ (page().saveStatusText(), "saved");
    EXPECT_DOUBLE_EQ (readWindowSizeGlobal(), 150.0);

    page().getStfuOnLoadSlider().setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (page().saveStatusText(), "") << "an edit after a save is not saved yet";
}

TEST_F (SettingsPageTest, StoredWindowSizesThatAreNotUsableShowAsSafeValues)
{
    struct Case { const char* stored; const char* shown; };
    // Two rules are covered. Text that gives no finite number falls back to the default of 100%;
    // 1e999 belongs here because it is too large for a double. Finite numbers outside the range go
    // to its nearest end: 30 to 50 and 250 to 200.
    const Case cases[] = {
        { "nan", "100%" }, { "inf", "100%" }, { "-inf", "100%" }, { "1e999", "100%" }, { "30", "50%" }, { "250", "200%" },
    };

    for (const auto& c : cases)
    {
        // Hides the page before the file changes, so that showSettings is a real change of page
        // and rereads the file.
        editor->showPage (Page::fx);
        writeRawWindowSize (c.stored);
        showSettings();

        const auto value = page().getWindowSizeSlider().getValue();
        EXPECT_TRUE (std::isfinite (value)) << c.stored;
        EXPECT_EQ (page().windowSizeText(), juce::String (c.shown)) << c.stored;
        juce::ignoreUnused (render (page()));   // paints without a framework assertion

        page().getSaveButton().onClick();
        // Saving must size the window from the corrected value, not the stored text: a stored 30
        // gives 360 * 0.5 = 180, a stored 250 gives 720.
        EXPECT_EQ (editor->getWidth(), juce::roundToInt (360 * value / 100.0)) << c.stored;
    }
}

TEST_F (SettingsPageTest, LaysOutItsControlsInTheSharedColumns)
{
    struct Case { juce::Component* component; juce::Rectangle<int> bounds; const char* what; };
    // The header spans x = 18 to 342. The two buttons share those edges with a gap of 6 between
    // them (18 to 177, 183 to 342), both sliders start at 100, and the badge is centred in the 360
    // wide page: (360 - 100) / 2 = 130.
    const Case cases[] = {
        { &page().getHeader(), { 18, 16, 324, 32 }, "header" },
        { &page().getSaveButton(), { 18, 58, 159, 20 }, "save" },
        { &page().getResetButton(), { 183, 58, 159, 20 }, "reset" },
        { &page().getWindowSizeSlider(), { 100, 134, 172, 10 }, "window size" },
        { &page().getStfuOnLoadSlider(), { 100, 194, 172, 10 }, "stfu on load" },
        { &page().getBadge(), { 130, 324, 100, 100 }, "badge" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.what;
}

TEST (CoffeeLinkBadge, BlackArtworkIsDrawnInTheForegroundHoweverBlackIsWritten)
{
    for (const auto* black : { "#000", "#000000", "black" })
    {
        CoffeeLink badge (squareDocument (black));
        ASSERT_TRUE (badge.hasArtwork()) << black;
        // At full height the drawing is 40 by 40, from x = 20 to 60, and its black square covers
        // 30 to 50 across and 10 to 30 down. So (40, 20) is inside the square and (5, 20) is
        // outside the drawing.
        badge.setBounds (0, 0, 80, 40);   // wider than the square: it is drawn centred, keeping its shape

        badge.setState (juce::Button::buttonOver);
        auto image = render (badge);
        EXPECT_EQ (image.getPixelAt (40, 20), foregroundColour) << black << ": full strength under the pointer";
        EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0) << black << ": nothing beside the artwork";

        badge.setState (juce::Button::buttonNormal);
        image = render (badge);
        const auto idle = image.getPixelAt (40, 20);
        // The tolerance covers 8-bit alpha: half strength is stored as 127 or 128 of 255, about
        // 0.498 or 0.502.
        EXPECT_NEAR (idle.getFloatAlpha(), 0.5f, 0.02f) << black << ": half strength otherwise";
        EXPECT_TRUE (isForegroundColoured (idle)) << black << ": " << idle.toDisplayString (true);
    }
}

TEST (CoffeeLinkBadge, TheEmbeddedBadgeIsDrawnAndAClickOpensTheDonationPage)
{
    CoffeeLink badge;
    ASSERT_TRUE (badge.hasArtwork());
    badge.setBounds (0, 0, 100, 100);
    badge.setState (juce::Button::buttonOver);

    const auto image = render (badge);
    int drawn = 0, offColour = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Fainter pixels, such as smoothed edges, are left out: the lower the alpha, the
            // larger the rounding error in the colour, and it would soon exceed the 2 that
            // isForegroundColoured allows.
            if (pixel.getAlpha() >= 128)
            {
                ++drawn;
                offColour += isForegroundColoured (pixel) ? 0 : 1;
            }
        }

    // More than a fifth of the 10000 pixels must be drawn; without this an empty image would pass
    // the colour check below.
    EXPECT_GT (drawn, 2000);
    EXPECT_EQ (offColour, 0) << "every shape is recoloured";

    juce::StringArray opened;
    // Replaces the opener, so the address is recorded here instead of being opened.
    badge.openAddress = [&opened] (const juce::String& address) { opened.add (address); };
    badge.clicked();
    EXPECT_EQ (opened, juce::StringArray (MakerLinks::donation));
}

TEST (CoffeeLinkBadge, ArtworkThatDoesNotParseDrawsNothingAndStillOpensThePage)
{
    // Cut off inside an attribute, so it is not well-formed XML.
    CoffeeLink badge ("<svg viewBox=\"0 0 400");
    EXPECT_FALSE (badge.hasArtwork());
    badge.setBounds (0, 0, 40, 40);
    EXPECT_EQ (render (badge).getPixelAt (20, 20).getAlpha(), 0);

    juce::StringArray opened;
    badge.openAddress = [&opened] (const juce::String& address) { opened.add (address); };
    badge.clicked();
    EXPECT_EQ (opened.size(), 1);
}
