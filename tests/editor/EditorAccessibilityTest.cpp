// What a screen reader meets on the FX page: each control named as it is labelled, its value read as shown.

#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"

namespace
{
    // A JUCE component hands out an accessibility handler only while it has a native window, so
    // every test here starts with the editor already on the desktop. With the editor merely
    // constructed, getAccessibilityHandler() returns null and the assertions on it fail.
    class Accessibility : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            openEditor();
            // Accessibility handlers belong to components in a real window.
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        // The window goes first, while the editor still exists; the base class then closes the
        // editor. The null check covers a SetUp that failed before the editor was made, since
        // googletest still calls TearDown then.
        void TearDown() override
        {
            if (editor != nullptr)
                editor->removeFromDesktop();

            EditorFixture::TearDown();
        }

        // A control that exposes no value interface yields an empty string, so the comparison with
        // the expected text fails instead of a null pointer being followed.
        static juce::String valueText (juce::AccessibilityHandler& handler)
        {
            if (auto* value = handler.getValueInterface())
                return value->getCurrentValueAsString();

            return {};
        }
    };
}

TEST_F (Accessibility, EveryValueRowIsReadAsItsLabelAndItsShownValue)
{
    struct Case { const char* label; const char* value; };
    const Case cases[] = {
        { "size", "280 ms" }, { "density", "60.0 hz" }, { "spray", "50 %" }, { "regen", "58 %" },
        { "blend", "38 %" }, { "reverse", "6.0 %" }, { "level", "0.00 db" }, { "damp", "-42 %" },
        { "drive", "10 %" }, { "fall", "0.0 %" },
    };

    // The expected values are those of a new processor, so a changed parameter default shows up
    // here as well as a changed text format.
    for (const auto& c : cases)
    {
        auto* handler = slider (c.label).getSlider().getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.label;
        EXPECT_EQ (handler->getTitle(), juce::String (c.label));
        EXPECT_EQ (valueText (*handler), juce::String (c.value)) << c.label;
    }

    // No message loop runs between the write and the read, so the slider has to follow its
    // parameter at once for this to pass.
    setValue (ParamIds::size, 500.0f);
    EXPECT_EQ (valueText (*slider ("size").getSlider().getAccessibilityHandler()), "500 ms");
}

TEST_F (Accessibility, SwitchesAndButtonsAreNamedAndReachable)
{
    auto& page = editor->getFxPage();

    for (auto* row : page.getSwitchRows())
    {
        auto* handler = row->getChoiceButton().getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), row->getLabel());
        EXPECT_EQ (valueText (*handler), row->getChoiceButton().getText());
    }

    auto& header = page.getHeader();
    const std::pair<juce::Component*, const char*> named[] = {
        { &page.getStfuButton(), "stfu" },          { &header.getLogo(), "fx" },
        { &header.getPageButton (Page::presets), "presets" },  { &header.getPageButton (Page::modulation), "modulation" },
        { &header.getPageButton (Page::settings), "settings" }, { &header.getPresetButton(), "preset" },
    };

    for (const auto& [component, title] : named)
    {
        auto* handler = component->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << title;
        // The name may sit in the handler's title, the component's title or its name; any one of
        // them is enough. This is looser than the check on the switch rows, which accepts the
        // handler's title alone.
        EXPECT_TRUE (handler->getTitle() == title || component->getTitle() == title || component->getName() == title) << title;
        EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press)) << title << " can be pressed";
        EXPECT_TRUE (component->getWantsKeyboardFocus()) << title << " takes keyboard focus";
    }

    // The preset button is named "preset" and carries the current preset's name as its value, so
    // the two are read separately.
    EXPECT_EQ (valueText (*header.getPresetButton().getAccessibilityHandler()), "Init");
}
