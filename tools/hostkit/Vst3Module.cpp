#include "tools/hostkit/Vst3Module.h"

Vst3Module::Vst3Module (const juce::File& moduleBinary)
{
    if (! library.open (moduleBinary.getFullPathName()))
    {
        why = "cannot open " + moduleBinary.getFullPathName();
        return;
    }

   #if JUCE_WINDOWS
    using EntryFunction = bool (PLUGIN_API*)();
    auto entry = reinterpret_cast<EntryFunction> (library.getFunction ("InitDll"));
    exitPoint = reinterpret_cast<decltype (exitPoint)> (library.getFunction ("ExitDll"));
    const bool entered = entry == nullptr || entry();
   #else
    using EntryFunction = bool (PLUGIN_API*)(void*);
    auto entry = reinterpret_cast<EntryFunction> (library.getFunction ("ModuleEntry"));
    exitPoint = reinterpret_cast<decltype (exitPoint)> (library.getFunction ("ModuleExit"));
    const bool entered = entry != nullptr && entry (library.getNativeHandle());
   #endif

    auto getFactory = reinterpret_cast<GetFactoryProc> (library.getFunction ("GetPluginFactory"));

    if (! entered || getFactory == nullptr)
    {
        why = "the module's entry points are missing or refused to start";
        return;
    }

    pluginFactory = getFactory();

    if (pluginFactory == nullptr)
        why = "GetPluginFactory returned no factory";
}

Vst3Module::~Vst3Module()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();

    if (exitPoint != nullptr)
        exitPoint();
}
