#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

// The interface a VST3 "Plugin Compatibility Class" object answers: it writes, as UTF-8 JSON, which class IDs
// of this module replace which older ones. The SDK headers this framework version carries predate it, so it
// is declared here, with the SDK's interface ID, for the module and for our own host tools.
namespace vantaro
{
    inline const Steinberg::TUID pluginCompatibilityIid = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

    class IPluginCompatibility : public Steinberg::FUnknown
    {
    public:
        virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) = 0;
    };
}
