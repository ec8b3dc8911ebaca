// The module's VST3 entry point. The framework's factory publishes the processor component and the edit
// controller; hosts also look for a "Plugin Compatibility Class" entry, which this framework version does not
// register. We wrap its factory and append that one class, forwarding everything else untouched.
//
// The processor component is wrapped too, in BlockSizeGuard: the framework's wrapper sizes its scratch buffers
// for the largest block the host announced in setupProcessing and writes past them when a host then sends a
// larger one. The guard hands such a block over in slices of at most the announced size.
//
// The edit controller is wrapped in HostCallShield: the framework's controller answers the host's
// setComponentState by calling the host's restartComponent (kParamValuesChanged) before it returns, and a host
// that holds a lock across its setComponentState call and takes the same lock in restartComponent (Ardour 7.3
// applying a .vstpreset) then waits on itself forever. The shield keeps that one notification from the host and
// answers the call with kResultOk, which tells the host to read the values back itself once the call returns.

#include "formats/vst3/PluginCompatibility.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

extern "C" Steinberg::IPluginFactory* PLUGIN_API juceFrameworkPluginFactory();

namespace
{
    using namespace Steinberg;

    // The count every object we hand to a host carries: it starts at one for the creator, and the last release
    // deletes the object.
    class ReferenceCount
    {
    public:
        uint32 retain() noexcept { return (uint32) ++count; }

        template <typename Owner>
        uint32 release (Owner* owner)
        {
            const auto remaining = --count;

            if (remaining == 0)
                delete owner;

            return (uint32) remaining;
        }

    private:
        std::atomic<int32> count { 1 };
    };

    // Category name of the compatibility class as hosts expect it (newer SDKs spell it kPluginCompatibilityClass).
    constexpr const char* compatibilityClassCategory = "Plugin Compatibility Class";

    // Same derivation as the framework's component (0x9182FAEB) and controller (0x1234ABCD) IDs: the two
    // four-character codes, first character in the most significant byte.
    const TUID compatibilityClassId = INLINE_UID (0xABCDEF01, 0xC0DEF00D,
                                                  JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

    // Same derivation as above: the framework's processor component and its edit controller.
    const TUID componentClassId = INLINE_UID (0xABCDEF01, 0x9182FAEB, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);
    const TUID controllerClassId = INLINE_UID (0xABCDEF01, 0x1234ABCD, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

    // Forwards every call to the framework's component, except that process() never passes on a block larger
    // than the one announced in setupProcessing. Interfaces other than these two are the framework's objects.
    class BlockSizeGuard final : public Vst::IComponent, public Vst::IAudioProcessor
    {
    public:
        BlockSizeGuard (Vst::IComponent* componentToWrap, Vst::IAudioProcessor* processorToWrap)
            : component (componentToWrap), processor (processorToWrap) {}

        ~BlockSizeGuard()
        {
            processor->release();
            component->release();
        }

        BlockSizeGuard (const BlockSizeGuard&) = delete;
        BlockSizeGuard& operator= (const BlockSizeGuard&) = delete;

        //==============================================================================
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, IPluginBase::iid)
                || FUnknownPrivate::iidEqual (interfaceId, Vst::IComponent::iid))
            {
                addRef();
                *obj = static_cast<Vst::IComponent*> (this);
                return kResultOk;
            }

            if (FUnknownPrivate::iidEqual (interfaceId, Vst::IAudioProcessor::iid))
            {
                addRef();
                *obj = static_cast<Vst::IAudioProcessor*> (this);
                return kResultOk;
            }

            return component->queryInterface (interfaceId, obj);
        }

        uint32 PLUGIN_API addRef() override   { return references.retain(); }
        uint32 PLUGIN_API release() override  { return references.release (this); }

        //==============================================================================
        tresult PLUGIN_API initialize (FUnknown* context) override    { return component->initialize (context); }
        tresult PLUGIN_API terminate() override                       { return component->terminate(); }

        tresult PLUGIN_API getControllerClassId (TUID classId) override { return component->getControllerClassId (classId); }
        tresult PLUGIN_API setIoMode (Vst::IoMode mode) override         { return component->setIoMode (mode); }
        int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override { return component->getBusCount (type, dir); }

        tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
        {
            return component->getBusInfo (type, dir, index, bus);
        }

        tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override
        {
            return component->getRoutingInfo (in, out);
        }

        tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state) override
        {
            return component->activateBus (type, dir, index, state);
        }

        tresult PLUGIN_API setActive (TBool state) override   { return component->setActive (state); }
        tresult PLUGIN_API setState (IBStream* state) override { return component->setState (state); }
        tresult PLUGIN_API getState (IBStream* state) override { return component->getState (state); }

        //==============================================================================
        tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                               Vst::SpeakerArrangement* outputs, int32 numOuts) override
        {
            return processor->setBusArrangements (inputs, numIns, outputs, numOuts);
        }

        tresult PLUGIN_API getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr) override
        {
            return processor->getBusArrangement (dir, index, arr);
        }

        tresult PLUGIN_API canProcessSampleSize (int32 size) override { return processor->canProcessSampleSize (size); }
        uint32 PLUGIN_API getLatencySamples() override                { return processor->getLatencySamples(); }
        tresult PLUGIN_API setProcessing (TBool state) override       { return processor->setProcessing (state); }
        uint32 PLUGIN_API getTailSamples() override                   { return processor->getTailSamples(); }

        tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override
        {
            const auto result = processor->setupProcessing (setup);

            if (result == kResultOk)
            {
                maxBlock.store (setup.maxSamplesPerBlock);
                sampleRate.store (setup.sampleRate);
            }

            return result;
        }

        tresult PLUGIN_API process (Vst::ProcessData& data) override
        {
            const auto limit = maxBlock.load();

            if (limit <= 0 || data.numSamples <= limit)
                return processor->process (data);

            return processInSlices (data, limit);
        }

    private:
        // Room for the buses and channels this plug-in has (one stereo bus each way), with plenty to spare.
        static constexpr int maxBuses = 8;
        static constexpr int maxChannels = 32;

        struct SliceBuses
        {
            Vst::AudioBusBuffers buses[maxBuses];
            void* channels[maxBuses][maxChannels];

            // The same buses, each channel starting offset samples later. False when they do not fit.
            bool point (const Vst::AudioBusBuffers* source, int32 count, int32 offset, bool doublePrecision)
            {
                if (count > maxBuses)
                    return false;

                for (int32 b = 0; b < count; ++b)
                {
                    if (source[b].numChannels > maxChannels)
                        return false;

                    buses[b] = source[b];

                    for (int32 c = 0; c < source[b].numChannels; ++c)
                    {
                        if (doublePrecision)
                            channels[b][c] = source[b].channelBuffers64[c] != nullptr ? source[b].channelBuffers64[c] + offset : nullptr;
                        else
                            channels[b][c] = source[b].channelBuffers32[c] != nullptr ? source[b].channelBuffers32[c] + offset : nullptr;
                    }

                    if (doublePrecision)
                        buses[b].channelBuffers64 = reinterpret_cast<Vst::Sample64**> (channels[b]);
                    else
                        buses[b].channelBuffers32 = reinterpret_cast<Vst::Sample32**> (channels[b]);
                }

                return true;
            }
        };

        // Parameter changes and events reach the first slice (the framework applies a block's last change at
        // its start anyway); the transport advances slice by slice.
        tresult processInSlices (Vst::ProcessData& data, int32 limit)
        {
            const auto doublePrecision = data.symbolicSampleSize == Vst::kSample64;
            Vst::ProcessContext context {};

            if (data.processContext != nullptr)
                context = *data.processContext;

            for (int32 offset = 0; offset < data.numSamples; offset += limit)
            {
                if (! inputSlice.point (data.inputs, data.numInputs, offset, doublePrecision)
                    || ! outputSlice.point (data.outputs, data.numOutputs, offset, doublePrecision))
                    return kInvalidArgument;

                auto slice = data;
                slice.numSamples = std::min (limit, data.numSamples - offset);
                slice.inputs = data.numInputs > 0 ? inputSlice.buses : nullptr;
                slice.outputs = data.numOutputs > 0 ? outputSlice.buses : nullptr;
                slice.processContext = data.processContext != nullptr ? &context : nullptr;

                if (offset > 0)
                {
                    slice.inputParameterChanges = nullptr;
                    slice.inputEvents = nullptr;
                }

                const auto result = processor->process (slice);

                if (result != kResultOk)
                    return result;

                advance (context, slice.numSamples);
            }

            return kResultOk;
        }

        void advance (Vst::ProcessContext& context, int32 samples) const
        {
            context.projectTimeSamples += samples;
            context.continousTimeSamples += samples;

            const auto rate = sampleRate.load();
            const auto musicValid = Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kTempoValid;

            if (rate > 0.0 && (context.state & musicValid) == musicValid)
                context.projectTimeMusic += (double) samples / rate * context.tempo / 60.0;
        }

        Vst::IComponent* component;
        Vst::IAudioProcessor* processor;
        ReferenceCount references;
        std::atomic<int32> maxBlock { 0 };
        std::atomic<double> sampleRate { 0.0 };
        SliceBuses inputSlice, outputSlice; // audio thread only
    };

    // The framework's component behind a guard, answering interfaceId.
    tresult createGuardedComponent (IPluginFactory& frameworkFactory, FIDString cid, FIDString interfaceId, void** obj)
    {
        Vst::IComponent* component = nullptr;
        const auto created = frameworkFactory.createInstance (cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));

        if (created != kResultOk || component == nullptr)
            return created != kResultOk ? created : kInternalError;

        Vst::IAudioProcessor* processor = nullptr;

        if (component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk
            || processor == nullptr)
        {
            const auto result = component->queryInterface (interfaceId, obj); // nothing to guard
            component->release();
            return result;
        }

        auto* guard = new BlockSizeGuard (component, processor);
        const auto result = guard->queryInterface (interfaceId, obj);
        guard->release();
        return result;
    }

    // The host's component handler as the framework's controller sees it. Every call is passed on, except a
    // kParamValuesChanged restart asked for on the thread that is inside the host's setComponentState: the host is
    // handing the controller a state itself there, and a controller that answers kResultOk has the host read the
    // values back when the call returns (HostCallShield). Other interfaces of the handler are the host's objects.
    class ComponentHandlerRelay final : public Vst::IComponentHandler
    {
    public:
        ComponentHandlerRelay() = default;
        ~ComponentHandlerRelay() { setHostHandler (nullptr); }

        ComponentHandlerRelay (const ComponentHandlerRelay&) = delete;
        ComponentHandlerRelay& operator= (const ComponentHandlerRelay&) = delete;

        // The host's UI thread, as setComponentHandler is called.
        void setHostHandler (Vst::IComponentHandler* handler)
        {
            if (handler != nullptr)
                handler->addRef();

            if (host != nullptr)
                host->release();

            host = handler;
        }

        // For the lifetime of one setComponentState call, on its thread.
        class HandingOverState
        {
        public:
            explicit HandingOverState (ComponentHandlerRelay& r) : relay (r), previous (r.stateThread.exchange (std::this_thread::get_id())) {}
            ~HandingOverState() { relay.stateThread.store (previous); }

            HandingOverState (const HandingOverState&) = delete;
            HandingOverState& operator= (const HandingOverState&) = delete;

        private:
            ComponentHandlerRelay& relay;
            const std::thread::id previous;
        };

        //==============================================================================
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IComponentHandler::iid))
            {
                addRef();
                *obj = static_cast<Vst::IComponentHandler*> (this);
                return kResultOk;
            }

            if (host != nullptr)
                return host->queryInterface (interfaceId, obj);

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override   { return references.retain(); }
        uint32 PLUGIN_API release() override  { return references.release (this); }

        tresult PLUGIN_API beginEdit (Vst::ParamID id) override                      { return host != nullptr ? host->beginEdit (id) : kResultFalse; }
        tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override { return host != nullptr ? host->performEdit (id, value) : kResultFalse; }
        tresult PLUGIN_API endEdit (Vst::ParamID id) override                        { return host != nullptr ? host->endEdit (id) : kResultFalse; }

        tresult PLUGIN_API restartComponent (int32 flags) override
        {
            if (stateThread.load() == std::this_thread::get_id())
                flags &= ~Vst::kParamValuesChanged;

            if (flags == 0)
                return kResultOk;

            return host != nullptr ? host->restartComponent (flags) : kResultFalse;
        }

    private:
        Vst::IComponentHandler* host = nullptr;
        std::atomic<std::thread::id> stateThread {};
        ReferenceCount references;
    };

    // Forwards every call to the framework's edit controller; the framework is given the relay above in place
    // of the host's handler. Interfaces other than IEditController are the framework's objects.
    class HostCallShield final : public Vst::IEditController
    {
    public:
        explicit HostCallShield (Vst::IEditController* controllerToWrap)
            : controller (controllerToWrap), relay (new ComponentHandlerRelay()) {}

        ~HostCallShield()
        {
            controller->release();
            relay->release();
        }

        HostCallShield (const HostCallShield&) = delete;
        HostCallShield& operator= (const HostCallShield&) = delete;

        //==============================================================================
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, IPluginBase::iid)
                || FUnknownPrivate::iidEqual (interfaceId, Vst::IEditController::iid))
            {
                addRef();
                *obj = static_cast<Vst::IEditController*> (this);
                return kResultOk;
            }

            return controller->queryInterface (interfaceId, obj);
        }

        uint32 PLUGIN_API addRef() override   { return references.retain(); }
        uint32 PLUGIN_API release() override  { return references.release (this); }

        //==============================================================================
        tresult PLUGIN_API initialize (FUnknown* context) override { return controller->initialize (context); }

        tresult PLUGIN_API terminate() override
        {
            const auto result = controller->terminate();
            relay->setHostHandler (nullptr); // a terminated controller keeps no reference to the host
            return result;
        }

        tresult PLUGIN_API setComponentState (IBStream* state) override
        {
            const ComponentHandlerRelay::HandingOverState handingOver (*relay);
            const auto result = controller->setComponentState (state);

            // By now the framework's controller holds every parameter's value from the processor, yet it answers
            // with its SDK base class's kNotImplemented, which a host takes for a controller that did not take the
            // state: Ardour 7.3 then keeps its own copy of the values as it was (the restart left out above was
            // what refreshed it), saves that copy with the session, and hands it back on reopening, over the
            // preset. Answered kResultOk, it reads every value back from the controller right away.
            return result == kNotImplemented ? kResultOk : result;
        }

        tresult PLUGIN_API setState (IBStream* state) override  { return controller->setState (state); }
        tresult PLUGIN_API getState (IBStream* state) override  { return controller->getState (state); }
        int32 PLUGIN_API getParameterCount() override          { return controller->getParameterCount(); }

        tresult PLUGIN_API getParameterInfo (int32 index, Vst::ParameterInfo& info) override
        {
            return controller->getParameterInfo (index, info);
        }

        tresult PLUGIN_API getParamStringByValue (Vst::ParamID id, Vst::ParamValue value, Vst::String128 text) override
        {
            return controller->getParamStringByValue (id, value, text);
        }

        tresult PLUGIN_API getParamValueByString (Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& value) override
        {
            return controller->getParamValueByString (id, text, value);
        }

        Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue value) override
        {
            return controller->normalizedParamToPlain (id, value);
        }

        Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID id, Vst::ParamValue value) override
        {
            return controller->plainParamToNormalized (id, value);
        }

        Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override                 { return controller->getParamNormalized (id); }
        tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue value) override  { return controller->setParamNormalized (id, value); }

        tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override
        {
            relay->setHostHandler (handler);
            return controller->setComponentHandler (handler != nullptr ? relay : nullptr);
        }

        IPlugView* PLUGIN_API createView (FIDString name) override { return controller->createView (name); }

    private:
        Vst::IEditController* controller;
        ComponentHandlerRelay* relay;
        ReferenceCount references;
    };

    // The framework's edit controller behind a shield, answering interfaceId.
    tresult createShieldedController (IPluginFactory& frameworkFactory, FIDString cid, FIDString interfaceId, void** obj)
    {
        Vst::IEditController* controller = nullptr;
        const auto created = frameworkFactory.createInstance (cid, Vst::IEditController::iid, reinterpret_cast<void**> (&controller));

        if (created != kResultOk || controller == nullptr)
            return created != kResultOk ? created : kInternalError;

        auto* shield = new HostCallShield (controller);
        const auto result = shield->queryInterface (interfaceId, obj);
        shield->release();
        return result;
    }

    // The object behind the compatibility class. Vantaro replaces no earlier plug-in, so its list of
    // replacements is empty: an entry would need at least one old class ID. A host that finds the bundle's
    // moduleinfo.json ignores this class and reads the list from the file's "Compatibility" entry instead, and
    // older hosts only know this class: the two must say the same.
    class CompatibilityInfo final : public vantaro::IPluginCompatibility
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid)
                || FUnknownPrivate::iidEqual (interfaceId, vantaro::pluginCompatibilityIid))
            {
                addRef();
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override   { return references.retain(); }
        uint32 PLUGIN_API release() override  { return references.release (this); }

        tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) override
        {
            if (stream == nullptr)
                return kInvalidArgument;

            char json[] = "[]";
            int32 written = 0;
            const auto length = (int32) sizeof (json) - 1;
            return stream->write (json, length, &written) == kResultOk && written == length ? kResultTrue : kResultFalse;
        }

    private:
        ReferenceCount references;
    };

    class VantaroPluginFactory;
    VantaroPluginFactory* moduleFactory = nullptr;

    class VantaroPluginFactory final : public IPluginFactory3
    {
    public:
        explicit VantaroPluginFactory (IPluginFactory* frameworkFactory) : inner (frameworkFactory)
        {
            if (inner != nullptr)
            {
                inner->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&inner2));
                inner->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&inner3));
            }
        }

        ~VantaroPluginFactory()
        {
            if (moduleFactory == this)
                moduleFactory = nullptr;

            if (inner3 != nullptr) inner3->release();
            if (inner2 != nullptr) inner2->release();
            if (inner != nullptr)  inner->release();
        }

        VantaroPluginFactory (const VantaroPluginFactory&) = delete;
        VantaroPluginFactory& operator= (const VantaroPluginFactory&) = delete;

        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, IPluginFactory::iid)
                || FUnknownPrivate::iidEqual (interfaceId, IPluginFactory2::iid) || FUnknownPrivate::iidEqual (interfaceId, IPluginFactory3::iid))
            {
                addRef();
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override   { return references.retain(); }
        uint32 PLUGIN_API release() override  { return references.release (this); }

        tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
        {
            return inner != nullptr ? inner->getFactoryInfo (info) : kInternalError;
        }

        int32 PLUGIN_API countClasses() override    { return frameworkClassCount() + 1; }

        tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
        {
            if (info == nullptr || index < 0 || index > frameworkClassCount())
                return kInvalidArgument;

            if (index < frameworkClassCount())
                return inner->getClassInfo (index, info);

            *info = PClassInfo (compatibilityClassId, PClassInfo::kManyInstances, compatibilityClassCategory, JucePlugin_Name);
            return kResultOk;
        }

        tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
        {
            if (info == nullptr || index < 0 || index > frameworkClassCount())
                return kInvalidArgument;

            if (index < frameworkClassCount())
                return inner2 != nullptr ? inner2->getClassInfo2 (index, info) : kNotImplemented;

            *info = compatibilityClassInfo2();
            return kResultOk;
        }

        tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
        {
            if (info == nullptr || index < 0 || index > frameworkClassCount())
                return kInvalidArgument;

            if (index < frameworkClassCount())
                return inner3 != nullptr ? inner3->getClassInfoUnicode (index, info) : kNotImplemented;

            *info = PClassInfoW();
            info->fromAscii (compatibilityClassInfo2());
            return kResultOk;
        }

        tresult PLUGIN_API createInstance (FIDString cid, FIDString interfaceId, void** obj) override
        {
            if (obj == nullptr)
                return kInvalidArgument;

            *obj = nullptr;

            if (cid != nullptr && std::memcmp (cid, compatibilityClassId, sizeof (TUID)) == 0)
            {
                auto* compatibility = new CompatibilityInfo();
                const auto result = compatibility->queryInterface (interfaceId, obj);
                compatibility->release();
                return result;
            }

            if (inner == nullptr)
                return kInternalError;

            if (cid != nullptr && std::memcmp (cid, componentClassId, sizeof (TUID)) == 0)
                return createGuardedComponent (*inner, cid, interfaceId, obj);

            if (cid != nullptr && std::memcmp (cid, controllerClassId, sizeof (TUID)) == 0)
                return createShieldedController (*inner, cid, interfaceId, obj);

            return inner->createInstance (cid, interfaceId, obj);
        }

        tresult PLUGIN_API setHostContext (FUnknown* context) override
        {
            return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented;
        }

    private:
        int32 frameworkClassCount() const   { return inner != nullptr ? inner->countClasses() : 0; }

        static PClassInfo2 compatibilityClassInfo2()
        {
            return PClassInfo2 (compatibilityClassId, PClassInfo::kManyInstances, compatibilityClassCategory,
                                JucePlugin_Name, 0, "", JucePlugin_Manufacturer, JucePlugin_VersionString,
                                kVstVersionString);
        }

        ReferenceCount references;
        IPluginFactory* inner = nullptr;
        IPluginFactory2* inner2 = nullptr;
        IPluginFactory3* inner3 = nullptr;
    };
}

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Hosts call this from one thread while scanning or loading; the framework's own factory makes the same
    // assumption. The first caller owns the initial reference, later callers get one of their own.
    if (moduleFactory == nullptr)
        moduleFactory = new VantaroPluginFactory (juceFrameworkPluginFactory());
    else
        moduleFactory->addRef();

    return moduleFactory;
}
