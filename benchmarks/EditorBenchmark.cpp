// The editor's cost on the message thread: one full paint of the FX page at 100 % and 200 %, and one 33 ms
// timer tick of the page and its rows when nothing has changed. Reported in milliseconds per paint and
// microseconds per tick.

#include "editor/VantaroAudioProcessorEditor.h"
#include "processor/VantaroAudioProcessor.h"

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

    void timerTickNothingChanged (benchmark::State& state)
    {
        EditorScene scene;
        auto& page = scene.editor->getFxPage();
        const auto rows = page.getSwitchRows();

        for (auto _ : state)
        {
            page.timerCallback();

            for (auto* row : rows)
                row->timerCallback();
        }
    }
}

BENCHMARK (paintFxPage)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (timerTickNothingChanged)->Unit (benchmark::kMicrosecond);
