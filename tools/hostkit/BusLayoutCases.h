#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The bus layouts a host may offer, with the answer the plug-in must give: what vantaro-info shows and the
// tests check.
struct BusLayoutCase
{
    juce::AudioChannelSet in, out;
    bool accepted;
    bool expressibleThroughVst3; // a switched-off bus is set with activateBus, which the wrapper must accept
    const char* what;
};

inline std::vector<BusLayoutCase> busLayoutCases()
{
    using Set = juce::AudioChannelSet;
    return {
        { Set::mono(), Set::mono(), true, true, "mono to mono" },
        { Set::stereo(), Set::stereo(), true, true, "stereo to stereo" },
        { Set::mono(), Set::stereo(), true, true, "mono to stereo" },
        { Set::stereo(), Set::mono(), false, true, "stereo to mono" },
        { Set::create5point1(), Set::create5point1(), false, true, "5.1" },
        { Set::stereo(), Set::create5point1(), false, true, "stereo to 5.1" },
        { Set::disabled(), Set::stereo(), false, false, "disabled input" },
        { Set::disabled(), Set::disabled(), false, false, "nothing at all" },
    };
}

inline juce::AudioProcessor::BusesLayout makeLayout (const BusLayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.in);
    layout.outputBuses.add (c.out);
    return layout;
}
