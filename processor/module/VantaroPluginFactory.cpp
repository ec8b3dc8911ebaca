// The module's VST3 entry point. The framework's factory publishes the processor component and the edit
// controller; hosts also look for a "Plugin Compatibility Class" entry, which this framework version does not
// register. We wrap its factory and append that one class, forwarding everything else untouched.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/vsttypes.h>


#include <atomic>
#include <cstring>

extern "C" Steinberg::IPluginFactory* PLUGIN_API juceFrameworkPluginFactory();

namespace
{
    using namespace Steinberg;

    // Category name of the compatibility class as hosts expect it (newer SDKs spell it kPluginCompatibilityClass).
    constexpr const char* compatibilityClassCategory = "Plugin Compatibility Class";

    // Same derivation as the framework's component (0x9182FAEB) and controller (0x1234ABCD) IDs: the two
    // four-character codes, first character in the most significant byte.
    const TUID compatibilityClassId = INLINE_UID (0xABCDEF01, 0xC0DEF00D,
                                                  JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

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

        uint32 PLUGIN_API addRef() override   { return (uint32) ++refCount; }

        uint32 PLUGIN_API release() override
        {
            const auto remaining = --refCount;

            if (remaining == 0)
                delete this;

            return (uint32) remaining;
        }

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

            // The compatibility class only advertises the plug-in's identity; there is no object behind it.
            if (cid != nullptr && std::memcmp (cid, compatibilityClassId, sizeof (TUID)) == 0)
                return kNoInterface;

            return inner != nullptr ? inner->createInstance (cid, interfaceId, obj) : kInternalError;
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

        std::atomic<int32> refCount { 1 };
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
