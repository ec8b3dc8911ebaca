#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

// A framework parameter that never keeps a value that is not a number. Hosts, damaged states and typed text
// can all hand a parameter NaN, which the framework stores as it is; every reader (the audio thread, the
// host's display, the next saved state) would then see it. Such a value is undone at once: the parameter
// returns to the last finite value it held and tells the host. Infinities are clamped by the framework's
// range before they get here, as are all other out-of-range values.
//
// ChangedArgument is the type the framework's valueChanged hook of Base takes.
template <typename Base, typename ChangedArgument>
class FiniteParameter final : public Base
{
public:
    using Base::Base;

protected:
    void valueChanged (ChangedArgument) override
    {
        const auto normalised = asParameter().getValue();

        if (std::isfinite (normalised))
            lastFinite.store (normalised, std::memory_order_relaxed);
        else
            this->setValueNotifyingHost (lastFinite.load (std::memory_order_relaxed));
    }

private:
    // The framework makes these overrides private in Base; they are public in the interface it implements.
    const juce::AudioProcessorParameter& asParameter() const noexcept { return *this; }

    std::atomic<float> lastFinite { asParameter().getDefaultValue() };
};

using FiniteFloatParameter = FiniteParameter<juce::AudioParameterFloat, float>;
using FiniteChoiceParameter = FiniteParameter<juce::AudioParameterChoice, int>;
using FiniteBoolParameter = FiniteParameter<juce::AudioParameterBool, bool>;
