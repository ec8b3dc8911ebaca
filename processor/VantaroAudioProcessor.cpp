#include "processor/VantaroAudioProcessor.h"

#include "editor/VantaroAudioProcessorEditor.h"
#include "params/BookkeepingProperties.h"
#include "params/ParamIds.h"
#include "params/ParameterLayout.h"
#include "params/StateIds.h"
#include "platform/Platform.h"

//==============================================================================
VantaroAudioProcessor::VantaroAudioProcessor()
    : VantaroAudioProcessor (PresetManager::FirstScan::now)
{
}

VantaroAudioProcessor::VantaroAudioProcessor (PresetManager::FirstScan presetScan)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      // The tree gets no undo manager: it would record every parameter value it mirrors, host automation
      // included. The user's own edits reach the undo history through userEdits instead.
      apvts (*this, nullptr, StateIds::parameters, createParameterLayout()),
      presetManager (apvts, stateLock, presetScan)
{
    apvts.state.addListener (this);
    rebuildModRouting();
    reloadRandomSteps();

    presetManager.onApplyState = [this] (const juce::ValueTree& tree) { applyState (tree, true); };

    stfuValue = apvts.getRawParameterValue (ParamIds::stfu);
    stampStateVersion();

    if (const auto seed = platform::getEnvironmentVariable (grainSeedVariable);
        seed.isNotEmpty() && seed.containsOnly ("0123456789"))
        engine.setRandomSeed (seed.getLargeIntValue());

    startTimer (undoTimerPeriodMs);
    addListener (this);
}

VantaroAudioProcessor::~VantaroAudioProcessor()
{
    stopTimer();
    removeListener (this);
    apvts.state.removeListener (this);
    closeOpenGestures();
}

void VantaroAudioProcessor::closeOpenGestures()
{
    // A host must never be left inside a gesture the plug-in began: it would keep the parameter latched.
    const auto& parameters = getParameters();

    for (int i = 0; i < parameters.size() && i < maxTrackedGestures; ++i)
        if (gestureActive[(size_t) i].exchange (false))
            parameters[i]->endChangeGesture();
}

//==============================================================================
const juce::String VantaroAudioProcessor::getName() const   { return JucePlugin_Name; }
double VantaroAudioProcessor::getTailLengthSeconds() const  { return 30.0; }
bool VantaroAudioProcessor::acceptsMidi() const             { return false; }
bool VantaroAudioProcessor::producesMidi() const            { return false; }
bool VantaroAudioProcessor::isMidiEffect() const            { return false; }
bool VantaroAudioProcessor::hasEditor() const               { return true; }

int VantaroAudioProcessor::getNumPrograms()                 { return 1; }
int VantaroAudioProcessor::getCurrentProgram()              { return 0; }
void VantaroAudioProcessor::setCurrentProgram (int)         {}
void VantaroAudioProcessor::changeProgramName (int, const juce::String&) {}

const juce::String VantaroAudioProcessor::getProgramName (int)
{
    // The VST3 wrapper publishes a one-entry program list even for a single program, and hosts and the SDK's
    // validator reject a program without a name.
    return "Default";
}

bool VantaroAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    if (in == out)
        return true;

    return in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo();
}

//==============================================================================
void VantaroAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const auto channels = juce::jmax (1, getTotalNumOutputChannels());
    preparedSampleRate = sampleRate;
    engine.prepare (sampleRate, channels);
}

void VantaroAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* VantaroAudioProcessor::createEditor()
{
    return new VantaroAudioProcessorEditor (*this);
}

//==============================================================================
const LfoPhaseRecord* VantaroAudioProcessor::getLfoPhases() const
{
    return lfos.getPhases();
}

void VantaroAudioProcessor::rebuildModRouting()
{
    modRouter.rebuild (apvts);
}

void VantaroAudioProcessor::reloadRandomSteps()
{
    lfos.reloadRandomSteps (apvts);
}

void VantaroAudioProcessor::clearUndoHistoryIfStale()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (undoHistoryIsStale.exchange (false))
        undoManager.clearUndoHistory();
}

void VantaroAudioProcessor::timerCallback()
{
    clearUndoHistoryIfStale();

    const auto edits = stateChangeCounter.load();

    if (edits == lastSeenStateChange)
        undoManager.beginNewTransaction();

    lastSeenStateChange = edits;
}

void VantaroAudioProcessor::undo()
{
    const juce::ScopedLock lock (stateLock);
    clearUndoHistoryIfStale();
    undoManager.undo();
}

void VantaroAudioProcessor::redo()
{
    const juce::ScopedLock lock (stateLock);
    clearUndoHistoryIfStale();
    undoManager.redo();
}

void VantaroAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (StateIds::modMatrix))
        rebuildModRouting();
    else if (tree.hasType (StateIds::randomSteps))
        reloadRandomSteps();

    if (tree == apvts.state && isBookkeepingRootProperty (property))
        return;

    // A parameter entry mirrors the parameter's value, moved by the user or by the host's automation alike:
    // the user's edits are counted when their gesture ends, automation never.
    if (tree.hasType (StateIds::parameterEntry))
        return;

    ++stateChangeCounter;
}

void VantaroAudioProcessor::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (StateIds::modMatrix))
        rebuildModRouting();
    else if (child.hasType (StateIds::randomSteps))
        reloadRandomSteps();

    ++stateChangeCounter;
}

void VantaroAudioProcessor::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    ++stateChangeCounter;
}

void VantaroAudioProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if ((unsigned int) parameterIndex < (unsigned int) maxTrackedGestures)
        gestureActive[(size_t) parameterIndex] = true;

    userEdits.gestureBegan (parameterIndex);
}

void VantaroAudioProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if ((unsigned int) parameterIndex < (unsigned int) maxTrackedGestures)
        gestureActive[(size_t) parameterIndex] = false;

    // Not under the state lock: the framework calls this holding the parameter's listener lock, which a
    // restore takes under the state lock when it moves parameters; taking them the other way round here
    // could deadlock. Edits are recorded on the message thread only, which also owns the undo history.
    if (juce::MessageManager::existsAndIsCurrentThread())
        clearUndoHistoryIfStale();

    if (userEdits.gestureEnded (parameterIndex))
        ++stateChangeCounter;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantaroAudioProcessor();
}
