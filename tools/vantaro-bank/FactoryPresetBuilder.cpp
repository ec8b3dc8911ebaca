/*
 * Turns a design into the bytes of a preset file by setting up a fresh processor and saving it
 * through the preset manager. Parameters and LFO settings go in first, then assignments and random
 * steps as properties of the state; the preset state is taken last, so whatever is to be saved
 * must be set before it. Unknown names and values out of range throw std::runtime_error, which
 * stops the build of that preset.
 */
#include "tools/vantaro-bank/FactoryPresetBuilder.h"

#include "modulation/ModMatrix.h"
#include "modulation/ModSlotIds.h"
#include "modulation/RandomSteps.h"
#include "params/LfoDivisions.h"
#include "params/StateIds.h"
#include "processor/VantaroAudioProcessor.h"

#include <stdexcept>

namespace
{
    void setParameter (VantaroAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);

        if (parameter == nullptr)
            throw std::runtime_error (("the bank names an unknown parameter: " + id).toStdString());

        const auto& range = processor.apvts.getParameterRange (id);

        // Tested before the conversion, because convertTo0to1 clamps: a value past the end would
        // otherwise be saved as the end of the range without a word.
        if (value < range.start || value > range.end)
            throw std::runtime_error (("the bank sets " + id + " outside its range").toStdString());

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The position in lfoDivisions is the value the division parameter is set to.
    int divisionIndex (const char* name)
    {
        for (size_t i = 0; i < lfoDivisions.size(); ++i)
            if (juce::String (lfoDivisions[i].name) == name)
                return (int) i;

        throw std::runtime_error ("the bank names an unknown tempo division: " + std::string (name));
    }
}

juce::MemoryBlock buildFactoryPresetFile (const FactoryBankDesign::Preset& design)
{
    // One processor per design, so parameters it does not name keep their defaults and nothing
    // carries over from another preset.
    VantaroAudioProcessor processor;

    for (const auto& v : design.values)
        setParameter (processor, v.parameterId, v.value);

    for (const auto& lfo : design.lfos)
    {
        setParameter (processor, lfoShapeId (lfo.number), (float) lfo.shape);
        // Set for a synced LFO too, so its rate also has to be in range and goes into the file.
        setParameter (processor, lfoRateId (lfo.number), lfo.rateHz);
        setParameter (processor, lfoSyncId (lfo.number), lfo.division != nullptr ? 1.0f : 0.0f);

        if (lfo.division != nullptr)
            setParameter (processor, lfoDivId (lfo.number), (float) divisionIndex (lfo.division));

        setParameter (processor, lfoDepthId (lfo.number), lfo.depth);
        setParameter (processor, lfoPhaseId (lfo.number), lfo.phaseDegrees);
        setParameter (processor, lfoChaosId (lfo.number), lfo.chaos);
        setParameter (processor, lfoLagId (lfo.number), lfo.lag);
    }

    // Written as the modulation popup writes them: on/off, the depth as the float the slider holds, the direction.
    for (const auto& a : design.assignments)
    {
        const auto index = modTargetIndexOf (a.target);

        if (index < 0)
            throw std::runtime_error ("the bank assigns an LFO to a parameter that is no target: " + std::string (a.target));

        auto matrix = getOrCreateModMatrix (processor.apvts);
        // The property names depend on target and LFO together, so a second assignment of the same
        // pair would replace the first.
        const auto& ids = getModSlotIds (modTargets()[(size_t) index], a.lfo);
        matrix.setProperty (ids.enabled, true, nullptr);
        matrix.setProperty (ids.depth, (double) a.depth, nullptr);
        matrix.setProperty (ids.dir, a.direction, nullptr);
    }

    // As the waveform display's "new" writes a pattern: every step of the LFO, as a double.
    for (const auto& steps : design.steps)
    {
        auto node = processor.apvts.state.getOrCreateChildWithName (StateIds::randomSteps, nullptr);

        // A design holds 16 values per pattern, so numRandomSteps must not be larger.
        for (int k = 0; k < numRandomSteps; ++k)
            node.setProperty (randomStepId (steps.lfo, k), (double) steps.values[(size_t) k], nullptr);
    }

    // The file is deleted when this object goes out of scope, so the bytes are read into memory
    // before the return.
    const juce::TemporaryFile file (juce::String (".vantaro"));

    if (! PresetManager::writePresetFile (file.getFile(), processor.presetManager.createPresetState(), true))
        throw std::runtime_error ("the preset file could not be written: " + file.getFile().getFullPathName().toStdString());

    juce::MemoryBlock bytes;
    file.getFile().loadFileAsData (bytes);
    return bytes;
}
