// The 33 ms timers of the FX page and its switch rows: silent while nothing moves, continuous while an LFO is
// assigned, and one last frame when the last assignment goes.

#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "params/ParamIds.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/RepaintCounter.h"

namespace
{
    class EditorRepaints : public EditorFixture
    {
    protected:
        void tickAll()
        {
            auto& page = editor->getFxPage();
            page.timerCallback();

            for (auto* row : page.getSwitchRows())
                row->timerCallback();
        }

        void assignLfo1 (const char* parameterId, bool enabled)
        {
            auto matrix = getOrCreateModMatrix (processor->apvts);
            const auto& ids = getModSlotIds (modTargets()[(size_t) modTargetIndexOf (parameterId)], 1);
            matrix.setProperty (ids.enabled, enabled, nullptr);
        }
    };
}

TEST_F (EditorRepaints, ATickWithNothingChangedRepaintsNothing)
{
    openEditor();
    editor->addToDesktop (0);   // the row timers only draw what is on screen
    editor->setVisible (true);
    auto& counter = RepaintCounter::attachTo (editor->getFxPage());

    for (int i = 0; i < 10; ++i)
        tickAll();

    EXPECT_EQ (counter.repaints, 0);

    assignLfo1 (ParamIds::contentionMode, true);
    counter.repaints = 0;
    tickAll();
    EXPECT_GT (counter.repaints, 0) << "an assigned LFO moves what the page shows";

    assignLfo1 (ParamIds::contentionMode, false);
    counter.repaints = 0;
    tickAll();
    EXPECT_GT (counter.repaints, 0) << "one more frame shows the unmodulated values";

    counter.repaints = 0;
    tickAll();
    tickAll();
    EXPECT_EQ (counter.repaints, 0) << "and then it stops";

    editor->removeFromDesktop();
}

TEST_F (EditorRepaints, AHiddenPageDoesNotRepaintOnItsTimer)
{
    openEditor();
    editor->addToDesktop (0);
    editor->setVisible (true);
    assignLfo1 (ParamIds::size, true);
    editor->showPage (Page::settings);

    auto& counter = RepaintCounter::attachTo (editor->getFxPage());
    tickAll();
    EXPECT_EQ (counter.repaints, 0);

    editor->removeFromDesktop();
}
