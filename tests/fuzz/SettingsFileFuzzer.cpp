// The per-user settings file, "Vantaro.settings" beside the presets: read by the settings page, the editor's
// first size and every preset load.

#include "editor/look/UiScale.h"
#include "presets/FactoryBank.h"
#include "presets/GlobalSettings.h"
#include "presets/PresetFileFormat.h"
#include "tests/fuzz/FuzzHarness.h"
#include "tests/fuzz/FuzzOracle.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
    bool sameReading (double a, double b)
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::initialise ("settings-file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const FuzzHarness::InputTimer timer;
    const auto& harness = FuzzHarness::get();

    const auto file = getGlobalSettingsFile();
    FuzzOracle::expect (FuzzHarness::writeExactly (file, data, size), "the settings file could not be written");
    const auto folderBefore = FuzzOracle::readFolder (harness.getPresetFolder());

    const auto windowSize = readWindowSizeGlobal();
    const auto stfuOnLoad = readStfuOnLoadGlobal();

    // The file is opened afresh for every read; nothing may make two reads of the same file disagree.
    FuzzOracle::expect (sameReading (readWindowSizeGlobal(), windowSize) && readStfuOnLoadGlobal() == stfuOnLoad,
                        "two reads of the same settings file disagree");

    // Whatever the file holds, the editor opens at a size the user could drag it to.
    const auto openingPercent = UiScale::sanitisePercent (windowSize);
    FuzzOracle::expect (openingPercent >= UiScale::minimumPercent && openingPercent <= UiScale::maximumPercent,
                        "the stored window size opens the editor outside its range");

    // A file the reader refuses reads as the defaults and is never saved over, not even by the settings page.
    // Any other content is the framework's to interpret; the checks around it hold for every reading.
    if (isRefusedSettingsFile (file))
    {
        FuzzOracle::expect (sameReading (windowSize, GlobalSettingsDefaults::windowSizePercent)
                                && stfuOnLoad == GlobalSettingsDefaults::stfuOnLoad,
                            "a refused settings file does not read as the defaults");
        FuzzOracle::expect (! writeGlobalSettings (150.0, ! stfuOnLoad), "a refused settings file was saved over");
    }

    // The factory bank's installer reads the same file: a file it cannot keep its record in gets nothing
    // written beside it, so a preset the user removed never comes back because the settings file was damaged.
    if (isRefusedSettingsFile (file))
    {
        const auto folderBeforeInstall = FuzzOracle::readFolder (harness.getPresetFolder());
        FuzzOracle::expect (FactoryBank::installNew (harness.getPresetFolder()) == 0,
                            "the factory bank was written beside a settings file that cannot record it");
        FuzzOracle::expectFolderUnchanged (folderBeforeInstall, harness.getPresetFolder());
    }

    // A preset load reads the file again and clears the memory exactly when it says so. The library is scanned
    // without the bank's installer, which may rightly add files beside a settings file that lacks its record.
    auto processor = harness.createProcessor (PresetManager::FirstScan::onRefresh);
    processor->presetManager.refresh();
    processor->presetManager.loadPreset (processor->presetManager.indexOf (PresetFileFormat::initPresetName));
    FuzzOracle::expect (processor->presetManager.getCurrentIndex() == processor->presetManager.indexOf (PresetFileFormat::initPresetName),
                        "the base preset did not load");
    FuzzOracle::expect (processor->clearRequested.load() == stfuOnLoad,
                        "a preset load cleared the memory against the settings file, or kept it against them");

    FuzzOracle::expectEveryParameterFinite (*processor);
    FuzzOracle::expectAudioFiniteAndBounded (*processor);
    processor.reset();

    // Reading never alters or removes a file: the settings file stays byte for byte as the user left it.
    FuzzOracle::expectFolderUnchanged (folderBefore, harness.getPresetFolder());

    // The settings page's save and the factory bank's record, over a file the reader takes: both write, every
    // other key keeps the value it had (written back as it came, never parsed: a value holding escaped markup
    // once looped the parser here), and the file written reads back.
    if (const auto before = readGlobalSettings())
    {
        FuzzOracle::expect (writeGlobalSettings (150.0, ! stfuOnLoad), "the settings page could not save over a file it reads");
        FuzzOracle::expect (FactoryBank::recordOffered ({ "Fuzzed" }), "the factory bank could not record over a settings file it reads");

        const auto after = readGlobalSettings();
        FuzzOracle::expect (after.has_value(), "a settings file we wrote cannot be read");

        if (after.has_value())
        {
            FuzzOracle::expect (after->getDoubleValue (SettingsKeys::windowSizeGlobal, 0.0) == 150.0
                                    && after->getBoolValue (SettingsKeys::stfuOnLoadGlobal, stfuOnLoad) == ! stfuOnLoad,
                                "what was saved does not read back");

            // A value that came as an element is written back as that element, whose text the framework's writer
            // and parser may not carry through unchanged (a lone carriage return comes back a line feed): only
            // its kind is compared.
            for (const auto& key : before->getKeys())
            {
                if (key == SettingsKeys::windowSizeGlobal || key == SettingsKeys::stfuOnLoadGlobal || key == SettingsKeys::factoryPresetsOffered)
                    continue;

                FuzzOracle::expect (after->isElementValue (key) == before->isElementValue (key)
                                        && (before->isElementValue (key) || after->getValue (key) == before->getValue (key)),
                                    "a save changed a key it does not own");
            }
        }
    }

    const auto& original = harness.getOriginalContent (file.getFileName());
    FuzzHarness::writeExactly (file, original.getData(), original.getSize());
    return 0;
}
