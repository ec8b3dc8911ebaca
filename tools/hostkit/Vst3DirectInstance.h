#pragma once

#include "tools/hostkit/Vst3Module.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

// The built module driven through the plain VST3 interfaces, as a DAW's own host code drives it, with nothing of
// the framework's hosting in between: its audio module and edit controller created from the factory, initialised
// and connected in the order hosts use; disconnected, terminated and released in the reverse order when this
// goes. For the checks that must see exactly which calls reach the host, and when.
class Vst3DirectInstance
{
public:
    explicit Vst3DirectInstance (const juce::File& bundle);
    ~Vst3DirectInstance();

    Vst3DirectInstance (const Vst3DirectInstance&) = delete;
    Vst3DirectInstance& operator= (const Vst3DirectInstance&) = delete;

    // Both null when the instance could not be made; error() then says why.
    Steinberg::Vst::IComponent* component() const noexcept { return audioModule; }
    Steinberg::Vst::IEditController* controller() const noexcept { return editController; }
    const juce::String& error() const noexcept { return why; }

private:
    Vst3Module module;
    Steinberg::Vst::IComponent* audioModule = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
    bool connected = false;
    juce::String why;

    void fail (const juce::String& reason);
};

// Bytes handed to the plug-in as a host hands it a state: read and seek, nothing written.
class Vst3ReadStream final : public Steinberg::IBStream
{
public:
    explicit Vst3ReadStream (const juce::MemoryBlock& bytesToRead) : bytes (bytesToRead) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }   // lives on the caller's stack
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

private:
    const juce::MemoryBlock& bytes;
    Steinberg::int64 position = 0;
};
