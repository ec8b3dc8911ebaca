// A host restores whole states on its own thread while the editor is open and the audio runs on a third: every
// page, with assignments on and the modulation popup open, ticks and paints on the message thread meanwhile.
// What the editor shows of the modulation must always come from one whole state, old or new. A data race shows
// as a report under ThreadSanitizer (scripts/test-tsan.sh runs this test there), a torn read as a failure here.

#include "editor/modulation/ModAssignPopupWindow.h"
#include "editor/modulation/ModAssignSquare.h"
#include "modulation/LfoShape.h"
#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/StateContent.h"

#include <atomic>
#include <set>
#include <thread>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr auto popupTarget = ParamIds::density;

    // The everything-set state with its assignments and steps edited the way a user would between two saves:
    // other LFOs on, other depths and directions, every LFO on its random shape so the displays read the steps.
    juce::MemoryBlock editedChunk (int variant)
    {
        VantaroAudioProcessor source;
        restore (source, hostChunkWithEverythingSet());
        auto matrix = getOrCreateModMatrix (source.apvts);

        for (size_t t = 0; t < modTargets().size(); ++t)
        {
            for (int n = 1; n <= numLfos; ++n)
            {
                const auto& ids = getModSlotIds (modTargets()[t], n);
                const auto k = (int) t * numLfos + n + variant;
                matrix.setProperty (ids.enabled, k % 2 == 0, nullptr);
                matrix.setProperty (ids.depth, 1.0 - 0.015 * k, nullptr);
                matrix.setProperty (ids.dir, (k + variant) % 3, nullptr);
            }
        }

        for (int n = 1; n <= numLfos; ++n)
        {
            auto* shape = source.apvts.getParameter (lfoShapeId (n));
            shape->setValueNotifyingHost (shape->convertTo0to1 (4.0f));
            randomiseSteps (source.apvts, n, nullptr);
        }

        return hostChunkOf (source.apvts.copyState(), variant % 2 == 0 ? "400.002" : "200.003");
    }

    // What the popup of one target shows, LFO by LFO, in a form that compares whole rows.
    juce::String describeRows (const std::array<ModAssignment, numLfos>& slots)
    {
        juce::StringArray rows;

        for (const auto& slot : slots)
            rows.add ((slot.enabled ? "on " : "off ") + juce::String (juce::jlimit (0.0f, 1.0f, slot.depth), 3)
                      + " " + juce::String (slot.direction));

        return rows.joinIntoString (" | ");
    }

    juce::String describePopup (ModAssignPopup& popup)
    {
        std::array<ModAssignment, numLfos> shown;

        for (int n = 1; n <= numLfos; ++n)
        {
            auto& row = popup.getRow (n);
            shown[(size_t) n - 1] = { row.toggle.getToggleState(), (float) row.depth.getValue(), row.direction.direction };
        }

        return describeRows (shown);
    }

    juce::String joined (const std::set<juce::String>& lines)
    {
        juce::StringArray all;

        for (const auto& line : lines)
            all.add (line);

        return all.joinIntoString ("; ");
    }

    class EditorDuringHostRestores : public EditorFixture
    {
    protected:
        std::vector<juce::MemoryBlock> chunks;

        // For each chunk, what a quiet editor shows of it: the popup's rows and each LFO's routing line.
        std::set<juce::String> wholePopups, wholeRoutings;

        void SetUp() override
        {
            chunks = { hostChunkWithEverythingSet(), hostChunkOfDefaults(), editedChunk (0), editedChunk (1) };

            for (const auto& chunk : chunks)
            {
                restore (*processor, chunk);
                openEditor();
                std::array<ModAssignment, numLfos> slots;

                for (int n = 1; n <= numLfos; ++n)
                {
                    slots[(size_t) n - 1] = readModSlot (processor->apvts, modTargets()[(size_t) modTargetIndexOf (popupTarget)], n);
                    editor->getModulationPage().selectLfo (n);
                    wholeRoutings.insert (editor->getModulationPage().buildRoutingText());
                }

                wholePopups.insert (describeRows (slots));
                closeEditor();
            }

            ASSERT_EQ (wholePopups.size(), chunks.size()) << "each state shows itself differently";
        }

        void openOnScreen()
        {
            openEditor();
            editor->addToDesktop (0);   // the timers only work for what is on screen
            editor->setVisible (true);
        }

        // The popup of the target, opened again whenever something closed it.
        ModAssignPopup& popup()
        {
            if (! editor->hasPopup())
                dynamic_cast<ModAssignSquare*> (editor->getFxPage().getAssignSquareFor (popupTarget))->openPopup();

            return dynamic_cast<ModAssignPopupWindow*> (editor->getPopup())->getContent();
        }

        // One frame of the open editor: the messages that came in (the framework's timers, its parameter
        // attachments, the preset displays' refresh), every timer of the visible page, and a full paint.
        void tickAndPaint()
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}

            auto& fx = editor->getFxPage();
            fx.timerCallback();

            for (auto* row : fx.getSwitchRows())
                row->timerCallback();

            auto& modulation = editor->getModulationPage();
            modulation.timerCallback();
            modulation.getDisplay().timerCallback();
            popup().timerCallback();

            editor->createComponentSnapshot (editor->getLocalBounds());
        }
    };
}

TEST_F (EditorDuringHostRestores, EveryPageShowsWholeStatesWhileAHostRestoresAndAudioRuns)
{
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);

    std::atomic<bool> done { false };
    std::atomic<int> restores { 0 }, blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);

        while (! done)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        for (size_t i = 0; ! done; ++i)
        {
            restore (*processor, chunks[i % chunks.size()]);
            ++restores;
        }
    });

    constexpr int openings = 2, framesPerPage = 6;
    int frames = 0;
    std::set<juce::String> tornPopups, tornRoutings;

    // The editor opens while the host restores, as it does when a user opens the window during a session.
    for (int opening = 0; opening < openings; ++opening)
    {
        openOnScreen();

        for (auto page : { Page::fx, Page::modulation, Page::presets, Page::settings })
        {
            editor->showPage (page);

            for (int frame = 0; frame < framesPerPage; ++frame, ++frames)
            {
                editor->getModulationPage().selectLfo (frames % numLfos + 1);
                tickAndPaint();

                if (const auto shown = describePopup (popup()); wholePopups.count (shown) == 0)
                    tornPopups.insert (shown);

                if (const auto routing = editor->getModulationPage().buildRoutingText(); wholeRoutings.count (routing) == 0)
                    tornRoutings.insert (routing);
            }
        }

        editor->removeFromDesktop();
        closeEditor();
    }

    done = true;
    host.join();
    audio.join();

    while (juce::dispatchNextMessageOnSystemQueue (true)) {}

    EXPECT_GT (restores.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (joined (tornPopups), "") << "popup rows from no single state";
    EXPECT_EQ (joined (tornRoutings), "") << "routing lines from no single state";
}

TEST_F (EditorDuringHostRestores, PickingRandomWhileAHostRestoresReadsAndWritesTheStepsOfOneWholeState)
{
    // Picking "random" for an LFO without steps gives it a pattern: the look at its steps and the write of new ones
    // must both reach the tree the host is swapping under the state lock, or the look reads a freed tree.
    std::atomic<bool> done { false };
    std::atomic<int> restores { 0 };

    std::thread host ([&]
    {
        for (size_t i = 0; ! done; ++i)
        {
            restore (*processor, chunks[i % chunks.size()]);
            ++restores;
        }
    });

    openOnScreen();
    editor->showPage (Page::modulation);
    int randomPicks = 0;

    for (int click = 0; click < 400; ++click)
    {
        const auto n = click % numLfos + 1;
        editor->getModulationPage().selectLfo (n);
        editor->getModulationPage().getBlock (n).getShapeRow().getChoiceButton().stepToNextChoice();

        if ((int) processor->apvts.getRawParameterValue (lfoShapeId (n))->load() == (int) LfoShape::Random)
            ++randomPicks;

        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    done = true;
    host.join();
    editor->removeFromDesktop();
    closeEditor();

    while (juce::dispatchNextMessageOnSystemQueue (true)) {}

    EXPECT_GT (restores.load(), 0);
    EXPECT_GT (randomPicks, 0);
}
