// A session as a user lives it: audio running on its own thread while the user goes through every page, opens
// and closes modulation popups, switches assignments and loads presets. Nothing may assert, and the audio stays
// finite and bounded.

#include "editor/modulation/ModAssignPopupWindow.h"
#include "editor/modulation/ModAssignSquare.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"

#include <atomic>
#include <thread>

namespace
{
    class EditorDuringPlayback : public EditorFixture {};
}

// The test's own thread plays the message thread while a second one runs processBlock. No message
// loop runs, so timer callbacks are called by hand. Each round opens a popup, edits one assignment
// and closes the popup again.
TEST_F (EditorDuringPlayback, EveryPageAndPopupKeepsTheAudioSound)
{
    // Must come before the audio thread starts, since that thread calls processBlock at once with
    // blocks of 256 samples.
    processor->prepareToPlay (48000.0, 256);
    openEditor();
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Both threads use these, hence the atomics. The audio thread only records a bad sample, and
    // the verdict is read after the join.
    std::atomic<bool> stop { false }, bad { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);

        while (! stop)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor->processBlock (buffer, midi);

            // The input noise stays within 0.5 either way, so the limit of 4 leaves room for gain
            // and feedback but catches a runaway signal.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)) || std::abs (buffer.getSample (ch, i)) > 4.0f)
                        bad = true;

            ++blocks;
        }
    });

    const char* targets[] = { ParamIds::size, ParamIds::fall, ParamIds::contentionMode, ParamIds::level };

    for (int round = 0; round < 20; ++round)
    {
        for (auto page : { Page::modulation, Page::presets, Page::settings, Page::fx })
        {
            editor->showPage (page);
            editor->getModulationPage().getDisplay().timerCallback();
            editor->getFxPage().timerCallback();
        }

        // The page loop ends on the FX page, so the square belongs to the visible page when its
        // popup opens.
        auto* square = dynamic_cast<ModAssignSquare*> (editor->getFxPage().getAssignSquareFor (targets[round % 4]));
        square->openPopup();
        auto& popup = dynamic_cast<ModAssignPopupWindow*> (editor->getPopup())->getContent();
        // Target and LFO both follow round % 4, so each target always meets the same LFO. The
        // toggle follows round % 3, so over 20 rounds each pair is switched both on and off.
        popup.getRow (round % 4 + 1).toggle.setToggleState (round % 3 != 0, juce::sendNotificationSync);
        popup.getRow (round % 4 + 1).direction.clicked();
        popup.timerCallback();
        editor->getModulationPage().selectLfo (round % 4 + 1);

        // Rounds 0, 5, 10 and 15 load a preset while the popup is still open on the old state.
        if (round % 5 == 0)
            processor->presetManager.loadPreset (0);

        // Odd rounds grow the window from 366 by 496 to 474 by 640, so each resize is a real
        // change of size.
        if (round % 2 == 0)
            editor->closePopup();
        else
            editor->setSize (360 + round * 6, 488 + round * 8);   // a resize closes it too
    }

    // The flag has to be set before the join, or the audio loop would never end.
    stop = true;
    audio.join();
    editor->removeFromDesktop();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_FALSE (bad.load());
}
