#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What a DAW's scanner reads from the module's GetPluginFactory, before it creates anything.
struct FactoryClassInfo
{
    juce::String category, name, vendor, version, sdkVersion, subCategories;
    uint32_t classFlags = 0;
    int32_t cardinality = 0;
    std::array<uint32_t, 4> classIdWords {};   // the four 32-bit words of the class ID

    // For a "Plugin Compatibility Class": whether an object of it could be created, and the JSON it wrote.
    bool compatibilityCreated = false;
    juce::String compatibilityJson;

    juce::String classIdText() const;          // "ABCDEF01 9182FAEB 4452534B 564E5452"
};

struct FactoryInfo
{
    juce::String vendor, url, email;
    int32_t flags = 0;
    std::vector<FactoryClassInfo> classes;
};

// Opens the module binary (calling its platform entry point first, as hosts must), reads the factory and
// closes it again. Empty when the module cannot be opened or has no factory; error then says why.
std::optional<FactoryInfo> readModuleFactory (const juce::File& moduleBinary, juce::String& error);
