// The host's state chunk: whatever a project hands setStateInformation.

#include "presets/XmlInputLimits.h"
#include "params/StateIds.h"
#include "tests/fuzz/FuzzHarness.h"
#include "tests/fuzz/FuzzOracle.h"

#include <cstddef>
#include <cstdint>

namespace
{
    // setStateInformation answers nothing, so whether a chunk was taken is read from the chunk itself, by the
    // rules the processor states: the framework's binary wrapper's header must hold, its text must be UTF-8 inside
    // the grammar all untrusted XML is held to, well-formed, and its root the state tree's tag in any case.
    bool holdsAState (const void* data, int size)
    {
        constexpr juce::uint32 magicXmlNumber = 0x21324356;

        if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
            return false;

        const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (declaredLength <= 0)
            return false;

        const auto textLength = (size_t) juce::jmin (size - 8, declaredLength);
        const auto xml = XmlInputLimits::parse (static_cast<const char*> (data) + 8, textLength, XmlInputLimits::Encodings::utf8);
        return xml != nullptr && xml->getTagName().equalsIgnoreCase (StateIds::parameters.toString());
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::initialise ("state-chunk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    const FuzzHarness::InputTimer timer;
    const auto& harness = FuzzHarness::get();
    const auto folderBefore = FuzzOracle::readFolder (harness.getPresetFolder());

    // The library only follows the name a restored state holds; no check here looks at what it lists.
    auto processor = harness.createProcessor (PresetManager::FirstScan::onRefresh);
    FuzzOracle::expect (FuzzOracle::sameBytes (FuzzOracle::saveState (*processor), harness.getBaselineState()),
                        "a fresh processor does not hold the baseline state");

    processor->setStateInformation (data, (int) size);

    if (holdsAState (data, (int) size))
        FuzzOracle::expectStateRestoresAsItself (*processor);
    else
        FuzzOracle::expectSameState (FuzzOracle::saveState (*processor), harness.getBaselineState(), "a rejected chunk changed the state");

    FuzzOracle::expectEveryParameterFinite (*processor);
    FuzzOracle::expectAudioFiniteAndBounded (*processor);

    // A restore reads no file and writes none: the library only follows the name the state holds.
    FuzzOracle::expectFolderUnchanged (folderBefore, harness.getPresetFolder());
    return 0;
}
