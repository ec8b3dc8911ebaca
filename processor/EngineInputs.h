#pragma once

#include "engine/EngineParams.h"
#include "modulation/ModRouter.h"
#include "params/ParamIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The engine's inputs as one table: which parameter fills which field of EngineParams, and how its value is
// read. Adding an input is one row here (and one field in EngineParams). A parameter that is also a modulation
// target is modulated through its target row, found by ID.
struct EngineInput
{
    enum class Kind { continuous, choice };

    const char* parameterId;
    Kind kind;
    float EngineParams::* continuousField; // set for continuous inputs: the value in the parameter's own units
    int EngineParams::* choiceField;       // set for choices: the choice index
    int numChoices;                        // as many as the parameter's choice list holds

    static constexpr EngineInput continuous (const char* id, float EngineParams::* field)
    {
        return { id, Kind::continuous, field, nullptr, 0 };
    }

    static constexpr EngineInput choice (const char* id, int EngineParams::* field, int count)
    {
        return { id, Kind::choice, nullptr, field, count };
    }
};

inline constexpr std::array<EngineInput, 12> engineInputTable { {
    EngineInput::continuous (ParamIds::size,    &EngineParams::size),
    EngineInput::continuous (ParamIds::density, &EngineParams::density),
    EngineInput::continuous (ParamIds::spray,   &EngineParams::spray),
    EngineInput::continuous (ParamIds::regen,   &EngineParams::regen),
    EngineInput::continuous (ParamIds::blend,   &EngineParams::blend),
    EngineInput::continuous (ParamIds::level,   &EngineParams::level),
    EngineInput::continuous (ParamIds::damp,    &EngineParams::damp),
    EngineInput::continuous (ParamIds::drive,   &EngineParams::drive),
    EngineInput::continuous (ParamIds::fall,    &EngineParams::fall),
    EngineInput::continuous (ParamIds::reverse, &EngineParams::reverse),
    EngineInput::choice (ParamIds::contentionMode, &EngineParams::contentionMode, 3), // limit, saturate, fold
    EngineInput::choice (ParamIds::feedbackMode,   &EngineParams::feedbackMode, 2),   // overwrite, blend
} };

inline constexpr int numEngineInputs = (int) engineInputTable.size();

// The table's parameters resolved once, so that no block looks a parameter up by ID, and the block's read of
// them: modulated, in real units.
class EngineInputs
{
public:
    explicit EngineInputs (const juce::AudioProcessorValueTreeState& state);

    // Audio thread: the engine inputs of this block, each moved by the LFOs assigned to it.
    EngineParams read (const ModRouter& router, const float (&lfoValues)[numLfos],
                       const float (&lfoDepths)[numLfos]) const noexcept;

private:
    struct Handle
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* rawValue = nullptr;
        int targetIndex = -1; // position in the modulation target list, -1 when the input is not a target
    };

    std::array<Handle, numEngineInputs> handles {};

    JUCE_DECLARE_NON_COPYABLE (EngineInputs)
};
