#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// What the editor's controls and pages take from the parameter tree: the parameters, found by ID, and
// attachments to them. The parameters live as long as the processor, so they may be used anywhere on the
// message thread. The state tree is not reachable from here: a host's restore on its own thread replaces it
// and frees the old one, so it is read only inside readState and written only inside writeState
// (editor/modulation/ModulationContext.h), both under the state lock.
class ParameterAccess
{
public:
    // Implicit, so that whoever holds the parameter tree hands its parameters on without the state.
    ParameterAccess (juce::AudioProcessorValueTreeState& parameterTree) noexcept : tree (parameterTree) {}

    juce::RangedAudioParameter* getParameter (juce::StringRef id) const noexcept { return tree.getParameter (id); }
    std::atomic<float>* getRawParameterValue (juce::StringRef id) const noexcept { return tree.getRawParameterValue (id); }
    juce::AudioProcessor& getProcessor() const noexcept { return tree.processor; }
    juce::UndoManager* getUndoManager() const noexcept { return tree.undoManager; }

    // Binds the slider to the parameter, as the framework's slider attachment does; none for an unknown ID.
    std::unique_ptr<juce::SliderParameterAttachment> attachSlider (const juce::String& id, juce::Slider& slider) const
    {
        if (auto* parameter = getParameter (id))
            return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, tree.undoManager);

        return {};
    }

private:
    juce::AudioProcessorValueTreeState& tree;
};
