// The editor's cost on the message thread: one full paint of the FX page at 100 % and 200 %, and one 33 ms
// timer tick of the page and its rows when nothing has changed. Reported in milliseconds per paint and
// microseconds per tick.

#include "editor/VantaroAudioProcessorEditor.h"
#include "modulation/RandomSteps.h"
#include "params/LfoParameterIds.h"
#include "processor/VantaroAudioProcessor.h"
#include "tools/hostkit/HeadlessDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
    struct EditorScene
    {
        juce::ScopedJuceInitialiser_GUI framework;
        VantaroAudioProcessor processor;
        std::unique_ptr<VantaroAudioProcessorEditor> editor = std::make_unique<VantaroAudioProcessorEditor> (processor);

        ~EditorScene()
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    };

    void paintFxPage (benchmark::State& state)
    {
        EditorScene scene;
        const auto scale = (float) state.range (0) / 100.0f;
        scene.editor->setUiScale (scale);
        juce::Image image (juce::Image::ARGB, scene.editor->getWidth(), scene.editor->getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            scene.editor->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }

        state.SetLabel (juce::String (scene.editor->getWidth()).toStdString() + " x " + juce::String (scene.editor->getHeight()).toStdString());
    }

    // On screen, as the page is while a user looks at it: off screen its timers return before doing anything.
    void timerTickNothingChanged (benchmark::State& state)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            state.SkipWithError ("needs a display: run under xvfb-run -a");
            return;
        }

        prepareHeadlessDisplay();
        EditorScene scene;
        scene.editor->addToDesktop (0);
        scene.editor->setVisible (true);
        auto& page = scene.editor->getFxPage();
        const auto rows = page.getSwitchRows();

        if (! page.isShowing())
        {
            state.SkipWithError ("the FX page is not on screen");
            return;
        }

        for (auto _ : state)
        {
            page.timerCallback();

            for (auto* row : rows)
                row->timerCallback();
        }

        scene.editor->removeFromDesktop();
    }

    // The modulation page with all four LFOs moving (random shapes with chaos, the most drawing there is): one
    // 33 ms tick of every timer on the page, then the repaint it asks for, at 200 %.
    void modulationPageTickAndRepaint (benchmark::State& state)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            state.SkipWithError ("needs a display: run under xvfb-run -a");
            return;
        }

        prepareHeadlessDisplay();
        EditorScene scene;
        scene.editor->setUiScale (2.0f);
        scene.editor->showPage (Page::modulation);
        scene.editor->addToDesktop (0);   // the timers only work for what is on screen
        scene.editor->setVisible (true);
        auto& page = scene.editor->getModulationPage();

        for (int n = 1; n <= 4; ++n)
        {
            const auto set = [&] (const juce::String& id, float value)
            {
                auto* p = scene.processor.apvts.getParameter (id);
                p->setValueNotifyingHost (p->convertTo0to1 (value));
            };

            set (lfoShapeId (n), 4.0f);
            set (lfoChaosId (n), 0.5f);
            set (lfoDepthId (n), 1.0f);
            randomiseSteps (scene.processor.apvts, n, nullptr);
        }

        juce::Image image (juce::Image::ARGB, scene.editor->getWidth(), scene.editor->getHeight(), true);

        for (auto _ : state)
        {
            for (int n = 1; n <= 4; ++n)
            {
                page.selectLfo (n);
                page.getDisplay().timerCallback();
                page.getBlock (n).getRateRow().timerCallback();
                page.timerCallback();

                juce::Graphics g (image);
                scene.editor->paintEntireComponent (g, true);
            }
        }

        state.SetItemsProcessed (state.iterations() * 4);
        scene.editor->removeFromDesktop();
    }
}

BENCHMARK (paintFxPage)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (timerTickNothingChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (modulationPageTickAndRepaint)->Unit (benchmark::kMillisecond)->MinTime (1.0);
