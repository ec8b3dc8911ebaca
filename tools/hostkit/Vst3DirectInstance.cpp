#include "tools/hostkit/Vst3DirectInstance.h"

#include "tools/hostkit/ModuleLocation.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace
{
    Vst::IConnectionPoint* connectionPointOf (FUnknown* object)
    {
        Vst::IConnectionPoint* point = nullptr;

        if (object->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&point)) != kResultOk)
            return nullptr;

        return point;
    }

    // Calls f with both connection points, or does nothing when either object has none.
    template <typename Function>
    bool withConnectionPoints (FUnknown* a, FUnknown* b, Function&& f)
    {
        auto* pointA = connectionPointOf (a);
        auto* pointB = connectionPointOf (b);
        const bool both = pointA != nullptr && pointB != nullptr;

        if (both)
            f (*pointA, *pointB);

        if (pointA != nullptr) pointA->release();
        if (pointB != nullptr) pointB->release();
        return both;
    }
}

Vst3DirectInstance::Vst3DirectInstance (const juce::File& bundle) : module (findModuleBinary (bundle))
{
    auto* factory = module.factory();

    if (factory == nullptr)
    {
        fail (module.error());
        return;
    }

    TUID componentId {};
    bool found = false;

    for (int32 i = 0; i < factory->countClasses() && ! found; ++i)
    {
        PClassInfo info;

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentId, info.cid, sizeof (TUID));
            found = true;
        }
    }

    if (! found)
    {
        fail ("the factory lists no audio module class");
        return;
    }

    if (factory->createInstance (componentId, Vst::IComponent::iid, reinterpret_cast<void**> (&audioModule)) != kResultOk
        || audioModule == nullptr || audioModule->initialize (nullptr) != kResultOk)
    {
        fail ("the audio module could not be created and initialised");
        return;
    }

    TUID controllerId {};

    if (audioModule->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&editController)) != kResultOk
        || editController == nullptr || editController->initialize (nullptr) != kResultOk)
    {
        fail ("the edit controller could not be created and initialised");
        return;
    }

    connected = withConnectionPoints (audioModule, editController, [] (auto& a, auto& b)
    {
        a.connect (&b);
        b.connect (&a);
    });

    if (! connected)
    {
        fail ("the audio module and its controller cannot be connected");
        return;
    }
}

Vst3DirectInstance::~Vst3DirectInstance()
{
    if (connected)
        withConnectionPoints (audioModule, editController, [] (auto& a, auto& b)
        {
            b.disconnect (&a);
            a.disconnect (&b);
        });

    if (editController != nullptr)
    {
        editController->setComponentHandler (nullptr);
        editController->terminate();
        editController->release();
    }

    if (audioModule != nullptr)
    {
        audioModule->terminate();
        audioModule->release();
    }
}

void Vst3DirectInstance::fail (const juce::String& reason)
{
    why = reason;

    if (editController != nullptr)
        editController->release();

    if (audioModule != nullptr)
        audioModule->release();

    editController = nullptr;
    audioModule = nullptr;
    connected = false;
}

//==============================================================================
tresult PLUGIN_API Vst3ReadStream::queryInterface (const TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, IBStream::iid))
    {
        *obj = this;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API Vst3ReadStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto available = (int64) bytes.getSize() - position;
    const auto count = (int32) std::max ((int64) 0, std::min ((int64) numBytes, available));

    if (count > 0)
        std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, (size_t) count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API Vst3ReadStream::seek (int64 pos, int32 mode, int64* result)
{
    const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? (int64) bytes.getSize() : 0;
    const auto target = base + pos;

    if (target < 0 || target > (int64) bytes.getSize())
        return kResultFalse;

    position = target;

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API Vst3ReadStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultOk;
}
