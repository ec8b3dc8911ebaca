#include "tools/hostkit/FactoryReader.h"

#include "formats/vst3/PluginCompatibility.h"
#include "tools/hostkit/Vst3Module.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>

juce::String FactoryClassInfo::classIdText() const
{
    juce::StringArray words;

    for (auto word : classIdWords)
        words.add (juce::String::toHexString ((int) word).paddedLeft ('0', 8).toUpperCase());

    return words.joinIntoString (" ");
}

namespace
{
    using namespace Steinberg;

    // Collects what the module writes; reading and seeking are not needed.
    class TextStream final : public IBStream
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, IBStream::iid))
            {
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override  { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        tresult PLUGIN_API read (void*, int32, int32*) override { return kNotImplemented; }
        tresult PLUGIN_API seek (int64, int32, int64*) override { return kNotImplemented; }
        tresult PLUGIN_API tell (int64*) override               { return kNotImplemented; }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            text.write (buffer, (size_t) juce::jmax (0, numBytes));

            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;

            return kResultOk;
        }

        juce::MemoryOutputStream text;
    };

    void readCompatibility (IPluginFactory& factory, const TUID cid, FactoryClassInfo& result)
    {
        vantaro::IPluginCompatibility* compatibility = nullptr;

        if (factory.createInstance (cid, vantaro::pluginCompatibilityIid, reinterpret_cast<void**> (&compatibility)) != kResultOk
            || compatibility == nullptr)
            return;

        result.compatibilityCreated = true;
        TextStream stream;

        if (compatibility->getCompatibilityJSON (&stream) == kResultTrue)
            result.compatibilityJson = stream.text.toUTF8();

        compatibility->release();
    }

    juce::String fromChars (const char8* text, size_t capacity)
    {
        return juce::String::fromUTF8 (text, (int) strnlen (text, capacity));
    }

    FactoryClassInfo readClass (IPluginFactory& factory, IPluginFactory2* factory2, int32 index)
    {
        FactoryClassInfo result;
        TUID cid {};

        if (factory2 != nullptr)
        {
            PClassInfo2 info;

            if (factory2->getClassInfo2 (index, &info) == kResultOk)
            {
                result.category = fromChars (info.category, PClassInfo::kCategorySize);
                result.name = fromChars (info.name, PClassInfo::kNameSize);
                result.vendor = fromChars (info.vendor, PClassInfo2::kVendorSize);
                result.version = fromChars (info.version, PClassInfo2::kVersionSize);
                result.sdkVersion = fromChars (info.sdkVersion, PClassInfo2::kVersionSize);
                result.subCategories = fromChars (info.subCategories, PClassInfo2::kSubCategoriesSize);
                result.classFlags = info.classFlags;
                result.cardinality = info.cardinality;
                memcpy (cid, info.cid, sizeof (TUID));
            }
        }
        else
        {
            PClassInfo info;

            if (factory.getClassInfo (index, &info) == kResultOk)
            {
                result.category = fromChars (info.category, PClassInfo::kCategorySize);
                result.name = fromChars (info.name, PClassInfo::kNameSize);
                result.cardinality = info.cardinality;
                memcpy (cid, info.cid, sizeof (TUID));
            }
        }

        const FUID fuid = FUID::fromTUID (cid);
        result.classIdWords = { fuid.getLong1(), fuid.getLong2(), fuid.getLong3(), fuid.getLong4() };

        if (result.category == "Plugin Compatibility Class")
            readCompatibility (factory, cid, result);

        return result;
    }
}

std::optional<FactoryInfo> readModuleFactory (const juce::File& moduleBinary, juce::String& error)
{
    const Vst3Module module (moduleBinary);
    auto* factory = module.factory();

    if (factory == nullptr)
    {
        error = module.error();
        return std::nullopt;
    }

    FactoryInfo info;
    PFactoryInfo factoryInfo;

    if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
    {
        info.vendor = fromChars (factoryInfo.vendor, PFactoryInfo::kNameSize);
        info.url = fromChars (factoryInfo.url, PFactoryInfo::kURLSize);
        info.email = fromChars (factoryInfo.email, PFactoryInfo::kEmailSize);
        info.flags = factoryInfo.flags;
    }

    IPluginFactory2* factory2 = nullptr;
    if (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)) != kResultOk)
        factory2 = nullptr;

    for (int32 i = 0; i < factory->countClasses(); ++i)
        info.classes.push_back (readClass (*factory, factory2, i));

    if (factory2 != nullptr)
        factory2->release();

    return info;
}
