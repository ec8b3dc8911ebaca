#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

// The module binary opened as hosts open it: the library loaded, its platform entry point called (Linux
// ModuleEntry, Windows InitDll) and its factory taken. The factory is released, the exit point called and the
// library closed when this goes.
class Vst3Module
{
public:
    explicit Vst3Module (const juce::File& moduleBinary);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // Null when the module could not be opened, entered or gave no factory; error() then says why.
    Steinberg::IPluginFactory* factory() const noexcept { return pluginFactory; }
    const juce::String& error() const noexcept { return why; }

private:
    juce::DynamicLibrary library;
    bool (PLUGIN_API* exitPoint)() = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    juce::String why;
};
