// Where things are: the header, button rows, the FX page and the scaled content, at the sizes users see.

#include "editor/controls/ButtonRow.h"
#include "editor/controls/SegmentButton.h"
#include "params/StateIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

// The header is laid out alone, without an editor. Each item is centred in the height of 32: the
// logo at (32 - 16) / 2 = 8, the preset button at 7, the page buttons at 5. The page buttons start
// 37 pixels apart, which leaves 15 between them.
TEST (HeaderLayout, PlacesLogoPresetButtonAndPageButtonsAt324By32)
{
    Header header (Page::fx);
    header.setSize (324, 32);

    EXPECT_EQ (header.getLogo().getBounds(), juce::Rectangle<int> (0, 8, 22, 16));
    EXPECT_EQ (header.getPresetButton().getBounds(), juce::Rectangle<int> (88, 7, 125, 18));
    EXPECT_EQ (header.getPageButton (Page::presets).getBounds(), juce::Rectangle<int> (233, 5, 22, 22));
    EXPECT_EQ (header.getPageButton (Page::modulation).getBounds(), juce::Rectangle<int> (270, 5, 22, 22));
    EXPECT_EQ (header.getPageButton (Page::settings).getBounds(), juce::Rectangle<int> (307, 5, 22, 22));
}

// On the FX page the logo is the active mark, so none of the three page buttons may be selected
// there.
TEST (HeaderLayout, HighlightsOnlyItsOwnPage)
{
    for (const auto& active : pageTabs)
    {
        Header header (active.page);
        EXPECT_EQ (header.getLogo().isActive, active.page == Page::fx) << "header of " << active.title;

        for (auto page : { Page::presets, Page::modulation, Page::settings })
            EXPECT_EQ (header.getPageButton (page).isSelected, page == active.page)
                << "header of " << active.title << ", button of " << pageTabs[tabIndexOf (page)].title;
    }
}

TEST (ButtonRowLayout, SharesTheWidthSixPixelsApartWithinOnePixel)
{
    SegmentButton a ("a"), b ("b"), c ("c"), d ("d");
    layoutButtonRow ({ 18, 56, 324, 24 }, { &a, &b, &c, &d });

    // Three gaps of 6 leave 306 pixels, or 76.5 for each button. Edges that fall on a half are
    // rounded down, so the widths alternate between 76 and 77 while each gap stays exactly 6 and
    // the last button ends at 342, the right edge of the row.
    const std::pair<int, int> expected[] = { { 18, 76 }, { 100, 77 }, { 183, 76 }, { 265, 77 } };
    SegmentButton* buttons[] = { &a, &b, &c, &d };

    for (size_t i = 0; i < 4; ++i)
    {
        // The row is 24 high and starts at 56; a margin of 2 above and below gives y = 58 and a
        // height of 20.
        EXPECT_EQ (buttons[i]->getBounds(), juce::Rectangle<int> (expected[i].first, 58, expected[i].second, 20)) << "button " << i;
    }
}

class FxPageLayout : public EditorFixture {};

TEST_F (FxPageLayout, RowsAndSectionTitlesSitWhereTheDesignPutsThem)
{
    auto& page = openEditor().getFxPage();
    ASSERT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 360, 488));

    EXPECT_EQ (page.getHeader().getBounds(), juce::Rectangle<int> (18, 16, 324, 32));

    // Rows are 26 high and section titles 22, stacked without gaps. The first title starts at 56,
    // so size sits at 56 + 22 = 78 and density at 104. A changed height moves everything below it.
    const std::pair<const char*, int> rows[] = {
        { "size", 78 },  { "density", 104 }, { "spray", 130 }, { "regen", 178 }, { "blend", 204 },
        { "reverse", 230 }, { "damp", 304 }, { "drive", 330 }, { "fall", 356 }, { "level", 430 },
    };

    for (const auto& [label, y] : rows)
        EXPECT_EQ (slider (label).getBounds(), juce::Rectangle<int> (18, y, 324, 26)) << label;

    // The switches fill the remaining places in the stack: one follows reverse at 230 + 26 = 256,
    // the other follows fall at 356 + 26 = 382.
    const auto switches = page.getSwitchRows();
    EXPECT_EQ (switches[0]->getBounds(), juce::Rectangle<int> (18, 256, 324, 26));
    EXPECT_EQ (switches[1]->getBounds(), juce::Rectangle<int> (18, 382, 324, 26));

    const auto& titles = page.getSectionTitles();
    // Stops the test on a wrong count, because the loop below uses the page's count to index the
    // expected titles.
    ASSERT_EQ (titles.size(), 4u);
    // The output title is narrower than the others: it ends at 18 + 254 = 272, where the stfu
    // button begins.
    const std::pair<const char*, juce::Rectangle<int>> expectedTitles[] = {
        { "grain", { 18, 56, 324, 22 } }, { "memory", { 18, 156, 324, 22 } },
        { "color", { 18, 282, 324, 22 } }, { "output", { 18, 408, 254, 22 } },
    };

    for (size_t i = 0; i < titles.size(); ++i)
    {
        EXPECT_EQ (titles[i].title, expectedTitles[i].first);
        EXPECT_EQ (titles[i].area, expectedTitles[i].second) << expectedTitles[i].first;
    }

    EXPECT_EQ (page.getStfuButton().getBounds(), juce::Rectangle<int> (272, 410, 50, 18));
}

// Bounds are relative to the row, which is 324 wide. The slider gets what the fixed columns leave:
// 324 - 74 - 8 - 50 - 20 = 172.
TEST_F (FxPageLayout, ARowSplitsIntoLabelSliderValueAndSquareColumns)
{
    openEditor();
    auto& size = slider ("size");

    // 74 label, 8 gap, then the slider, 50 for the value text and 20 for the modulation square.
    EXPECT_EQ (size.getSlider().getBounds(), juce::Rectangle<int> (82, 8, 172, 10));
    // A switch row uses the same columns, so its button lines up with the sliders at 82, and the
    // value text starts at 82 + 172 = 254.
    EXPECT_EQ (editor->getFxPage().getSwitchRows()[0]->getChoiceButton().getBounds(), juce::Rectangle<int> (82, 3, 172, 20));
    EXPECT_EQ (editor->getFxPage().getSwitchRows()[0]->getValueTextArea(), juce::Rectangle<int> (254, 0, 50, 26));
}

TEST_F (FxPageLayout, ContentScalesWithTheWindowByTheSmallerRatioInTheMiddleOfIt)
{
    auto& window = openEditor();

    // Hosts set sizes of other proportions (a toolbar's width, a window the user dragged): the editor takes
    // the size, and the content sits whole in the middle of it.
    struct Case { int width, height; float scale; juce::Point<int> origin; };
    // At 900 by 732 the ratios are 2.5 and 1.5, so the scale is 1.5; the content is 540 wide and
    // (900 - 540) / 2 = 180 remains on the left. At 540 by 900 the width decides instead, and (900
    // - 732) / 2 = 84 remains above.
    const Case cases[] = { { 720, 976, 2.0f, { 0, 0 } }, { 360, 488, 1.0f, { 0, 0 } }, { 900, 732, 1.5f, { 180, 0 } },
                           { 540, 900, 1.5f, { 0, 84 } }, { 392, 488, 1.0f, { 16, 0 } } };

    // One window goes through all the sizes, so shrinking is covered as well as growing.
    for (const auto& c : cases)
    {
        window.setBoundsConstrained ({ 0, 0, c.width, c.height });
        ASSERT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << "the host's size is taken as it is";
        // Taken in the parent's coordinates, so the scale is included; the content's own bounds
        // would not show it.
        const auto content = window.getContentComponent().getBoundsInParent();

        // Exact comparison works because 1, 1.5 and 2 have exact binary forms.
        EXPECT_EQ (window.getContentComponent().getTransform().mat00, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (content.getPosition(), c.origin) << c.width << " x " << c.height;
        EXPECT_EQ (content.getWidth(), juce::roundToInt (360.0f * c.scale));
        EXPECT_EQ (content.getHeight(), juce::roundToInt (488.0f * c.scale));
        // The scale is also kept in the processor's state as a percentage, 150 for 1.5, and must
        // follow each resize.
        EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (StateIds::uiScalePercent), (double) c.scale * 100.0);
    }
}
