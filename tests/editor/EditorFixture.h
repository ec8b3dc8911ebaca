/*
 * Gives editor tests a real processor, an editor opened on demand, and helpers that find
 * parameters and rows by id or label. A test calls openEditor() before it uses slider(), which
 * searches the open FX page, while the parameter helpers work without an editor. TearDown closes
 * whatever is still open, telling the processor before the editor is deleted. GestureCounter and
 * mouseEventOn stand beside the fixture, so tests can watch the processor as a host would and send
 * mouse input without a real pointer.
 */
#pragma once

#include "editor/VantaroAudioProcessorEditor.h"
#include "processor/VantaroAudioProcessor.h"

#include <gtest/gtest.h>

namespace juce
{
    // These live in namespace juce because googletest finds PrintTo by the namespace of the
    // argument's type.
    template <typename T> void PrintTo (const Rectangle<T>& r, std::ostream* os) { *os << r.toString(); }
    template <typename T> void PrintTo (const Point<T>& p, std::ostream* os)     { *os << p.toString(); }
}

// A processor and, once opened, its editor, torn down the way a host does it.
class EditorFixture : public ::testing::Test
{
protected:
    // Declared before the editor, so it is destroyed after it; the editor holds a reference to the
    // processor.
    std::unique_ptr<VantaroAudioProcessor> processor = std::make_unique<VantaroAudioProcessor>();
    std::unique_ptr<VantaroAudioProcessorEditor> editor;

    VantaroAudioProcessorEditor& openEditor()
    {
        // Call closeEditor() first if an editor is open: this assignment would delete the old one
        // without editorBeingDeleted being called.
        editor = std::make_unique<VantaroAudioProcessorEditor> (*processor);
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    void TearDown() override { closeEditor(); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->apvts.getParameter (id); }

    float valueOf (const juce::String& id)
    {
        // Parameters store a value normalised to 0..1; the conversion lets tests compare in real
        // units such as 280 ms.
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    HSlider& slider (const juce::String& label)
    {
        for (auto* row : editor->getFxPage().getSliders())
            if (row->getLabel() == label)
                return *row;

        throw std::runtime_error ("no row " + label.toStdString());
    }
};

// Counts the change gestures the processor reports, per parameter index, as a host sees them.
struct GestureCounter final : juce::AudioProcessorListener
{
    // Reading with [] adds a zero entry for an unseen index, so look up indices before relying on
    // size() only if they are known to be present.
    std::map<int, int> begins, ends;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

// A mouse event on a component, as the framework would deliver it.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The press position equals the current position, so the event describes a click without any
    // drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, clicks, false };
}
