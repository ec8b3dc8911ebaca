#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The plug-in's own parameter definitions, held by a processor that never processes. The tool reads IDs,
// ranges and choice names from them, so it interprets a value exactly as the plug-in does, and then sets the
// hosted plug-in's parameter with the matching index: the host order is the definition order.
class ParameterCatalogue final : private juce::AudioProcessor
{
public:
    ParameterCatalogue();

    // The definition with this ID, or null.
    const juce::RangedAudioParameter* find (const juce::String& parameterId) const;

    // The normalised value for a value in the parameter's own units: a number within its range, a choice by
    // name or index, a switch as on/off, true/false or 1/0. Fills error and returns nothing when the text is
    // not such a value.
    std::optional<float> normalisedValueFor (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                             juce::String& error) const;

    // Every definition, in host order.
    const juce::Array<juce::AudioProcessorParameter*>& all() const { return getParameters(); }

private:
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};
