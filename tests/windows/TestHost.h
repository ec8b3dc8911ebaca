/*
 * Everything a VST3 test program needs to bring a plug-in up and take it down again, with results
 * kept in two shared counters. LoadedModule loads the DLL and obtains its factory, createInstance
 * uses that factory to fill an Instance, and the destructors of both undo the work. An Instance
 * has to be destroyed before its LoadedModule, because its last calls run code inside the DLL.
 * Failed checks do not stop the program, so code that depends on a step must test its result and
 * return by itself.
 */
#pragma once

// What the Windows test programs share to load the built module as a VST3 host does, through the plain VST3
// interfaces: checks that count and print their failures, reference-counted pointers, the class IDs hosts store,
// and an instance created and connected in the order hosts use.

#include <windows.h>

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace TestHost
{
    using namespace Steinberg;

    //==============================================================================
    inline int checks = 0, failures = 0;

    // Only counts and prints: control returns to the caller on failure too. The editor test turns
    // the failure count into its exit code at the end.
    inline void expect (bool condition, const std::string& what)
    {
        ++checks;

        if (! condition)
        {
            ++failures;
            std::printf ("FAILED: %s\n", what.c_str());
        }
    }

    inline void expectText (const char* actual, const char* expected, const std::string& what)
    {
        expect (std::strcmp (actual, expected) == 0, what + ": \"" + actual + "\", expected \"" + expected + "\"");
    }

    // Converts to UTF-8 in two passes, the first of which only measures. The length -1 makes the
    // size include the terminator: L"é" measures 3, two bytes and the null. If measuring fails
    // with 0, the buffer still holds one null character and the result is empty.
    inline std::string narrow (const std::wstring& text)
    {
        const auto size = WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string result ((size_t) std::max (size, 1), '\0');
        WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
        // Cuts off the terminator that the conversion wrote into the string; left in, it would
        // count as a character and end up in the middle of joined messages.
        result.resize (std::strlen (result.c_str()));
        return result;
    }

    // A directory counts as missing, and so does a path whose attributes cannot be read.
    inline bool fileExists (const std::wstring& path)
    {
        const auto attributes = GetFileAttributesW (path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    // The parameters decay to pointers, but sizeof names the array type, so all 16 bytes are
    // compared.
    inline bool sameId (const TUID a, const TUID b)    { return std::memcmp (a, b, sizeof (TUID)) == 0; }

    //==============================================================================
    // The host-side objects live on this program's stack; their reference counts only satisfy the interface.
    template <typename Interface>
    class HostObject : public Interface
    {
    public:
        explicit HostObject (const TUID& id) : interfaceId (id) {}
        virtual ~HostObject() = default;

        HostObject (const HostObject&) = delete;
        HostObject& operator= (const HostObject&) = delete;

        // Answers to FUnknown and the one interface given at construction. No reference is added,
        // because the counts are constant.
        tresult PLUGIN_API queryInterface (const TUID requested, void** obj) override
        {
            if (sameId (requested, FUnknown_iid) || sameId (requested, interfaceId))
            {
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        // Nothing is ever deleted through these counts, so the object must outlive the plug-in's
        // use of it. The editor test therefore clears the view's frame while its PlugFrame is
        // still in scope.
        uint32 PLUGIN_API addRef() override    { return 1; }
        uint32 PLUGIN_API release() override   { return 1; }

    private:
        // A reference, not a copy: the ID passed in must outlive this object, as the interfaces'
        // static IDs do.
        const TUID& interfaceId;
    };


    //==============================================================================
    template <typename Interface>
    struct Ptr   // owns one reference
    {
        Ptr() = default;
        ~Ptr()                                  { reset(); }
        // Declaring the moves removes the implicit copies, so one reference cannot be released
        // twice. The source is left empty and its destructor does nothing.
        Ptr (Ptr&& other) noexcept : object (other.object)   { other.object = nullptr; }

        Ptr& operator= (Ptr&& other) noexcept
        {
            // Without this test, moving a pointer onto itself would release the object and leave
            // the pointer null.
            if (this != &other)
            {
                reset();
                object = other.object;
                other.object = nullptr;
            }

            return *this;
        }

        void reset()
        {
            if (object != nullptr)
                object->release();

            object = nullptr;
        }

        Interface* operator->() const           { return object; }
        Interface& operator*() const            { return *object; }
        explicit operator bool() const          { return object != nullptr; }
        // For calls that hand back an already counted reference. The current object is not
        // released first, so use this only on an empty Ptr, or its reference leaks.
        void** out()                            { return reinterpret_cast<void**> (&object); }

        Interface* object = nullptr;
    };

    template <typename Interface>
    Ptr<Interface> query (FUnknown* from, const TUID& iid)
    {
        Ptr<Interface> result;

        // A null source gives an empty result. After a failed query the pointer is cleared without
        // a release, since no reference was handed over.
        if (from != nullptr && from->queryInterface (iid, result.out()) != kResultOk)
            result.object = nullptr;

        return result;
    }

    //==============================================================================
    inline std::wstring modulePathFromArgument (std::wstring path)
    {
        // For example, /tmp/a.dll first becomes Z:/tmp/a.dll and then Z:\tmp\a.dll. The prefix has
        // to come first, because the test looks for the forward slash that the loop replaces.
        if (! path.empty() && path.front() == L'/')   // a Unix path handed through wine
            path = L"Z:" + path;

        for (auto& c : path)
            if (c == L'/')
                c = L'\\';

        return path;
    }

    // A four-character code as a 32-bit constant, first character in the most significant byte.
    constexpr uint32 fourCharCode (const char (&code)[5])
    {
        // "DRSK" gives 0x4452534B. Going through unsigned char keeps a character above 0x7F from
        // sign-extending into the higher bytes. The array size of 5 is four characters plus the
        // terminator, so a literal of another length does not compile.
        return ((uint32) (unsigned char) code[0] << 24) | ((uint32) (unsigned char) code[1] << 16)
             | ((uint32) (unsigned char) code[2] << 8) | (uint32) (unsigned char) code[3];
    }

    // Hosts store these in their projects: a saved project finds the plug-in again only through them.
    inline const TUID componentId     = INLINE_UID (0xABCDEF01, 0x9182FAEB, fourCharCode ("DRSK"), fourCharCode ("VNTR"));
    // Must equal what the component returns from getControllerClassId, which createInstance
    // checks.
    inline const TUID controllerId    = INLINE_UID (0xABCDEF01, 0x1234ABCD, fourCharCode ("DRSK"), fourCharCode ("VNTR"));
    inline const TUID compatibilityId = INLINE_UID (0xABCDEF01, 0xC0DEF00D, fourCharCode ("DRSK"), fourCharCode ("VNTR"));

    inline constexpr double sampleRate = 48000.0;
    inline constexpr int32 blockSize = 512;

    //==============================================================================
    struct Instance
    {
        // The members are released after the destructor body has run, in reverse order of
        // declaration, so the component's own reference goes last.
        Ptr<Vst::IComponent> component;
        Ptr<Vst::IAudioProcessor> processor;
        Ptr<Vst::IEditController> controller;
        Ptr<Vst::IConnectionPoint> componentPoint, controllerPoint;

        // createInstance can return early, so each step tests the pointers it needs.
        ~Instance()   // in the order hosts tear a plug-in down
        {
            if (processor)
                processor->setProcessing (false);

            if (component)
                component->setActive (false);

            // The same condition as for connecting, so both sides are disconnected exactly when
            // both were connected.
            if (componentPoint && controllerPoint)
            {
                componentPoint->disconnect (controllerPoint.object);
                controllerPoint->disconnect (componentPoint.object);
            }

            if (controller)
                controller->terminate();

            if (component)
                component->terminate();
        }
    };

    // Creates the processor and its controller and connects them, as hosts do, then prepares stereo processing.
    inline bool createInstance (IPluginFactory& factory, Instance& instance, const std::string& name)
    {
        // The instance must be empty on entry, since out() overwrites without releasing. False
        // means that the component, processor or controller is missing; other failures are counted
        // and the set-up carries on.
        auto created = factory.createInstance (componentId, Vst::IComponent_iid, instance.component.out());
        expect (created == kResultOk && instance.component, name + ": the processor component is created");

        if (! instance.component)
            return false;

        expect (instance.component->initialize (nullptr) == kResultOk, name + ": component initialises");

        instance.processor = query<Vst::IAudioProcessor> (instance.component.object, Vst::IAudioProcessor_iid);
        expect (bool (instance.processor), name + ": the component is an IAudioProcessor");

        TUID controllerClass {};
        expect (instance.component->getControllerClassId (controllerClass) == kResultOk
                    && sameId (controllerClass, controllerId),
                name + ": the component names the controller class");

        // Created from the expected ID rather than the one the component reported, so a wrong
        // answer above costs one failed check and the controller is still exercised.
        created = factory.createInstance (controllerId, Vst::IEditController_iid, instance.controller.out());
        expect (created == kResultOk && instance.controller, name + ": the edit controller is created");

        if (! instance.processor || ! instance.controller)
            return false;

        expect (instance.controller->initialize (nullptr) == kResultOk, name + ": controller initialises");

        instance.componentPoint = query<Vst::IConnectionPoint> (instance.component.object, Vst::IConnectionPoint_iid);
        instance.controllerPoint = query<Vst::IConnectionPoint> (instance.controller.object, Vst::IConnectionPoint_iid);

        // Connection points are optional here: when either side lacks one, the set-up continues
        // without a failed check. Otherwise each side is given the other directly, with no host
        // object in between.
        if (instance.componentPoint && instance.controllerPoint)
        {
            instance.controllerPoint->connect (instance.componentPoint.object);
            instance.componentPoint->connect (instance.controllerPoint.object);
        }

        // Bus arrangements and the processing setup are fixed while the component is still
        // inactive, so both come before setActive (true). The same one-element array describes the
        // single input and the single output bus.
        Vst::SpeakerArrangement stereo[] = { Vst::SpeakerArr::kStereo };
        expect (instance.processor->setBusArrangements (stereo, 1, stereo, 1) == kResultTrue,
                name + ": stereo in, stereo out is accepted");

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        expect (instance.processor->setupProcessing (setup) == kResultOk, name + ": setupProcessing succeeds");

        instance.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        instance.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        expect (instance.component->setActive (true) == kResultOk, name + ": component activates");
        instance.processor->setProcessing (true);
        return true;
    }

    //==============================================================================
    // The module loaded as hosts load it: the DLL, then InitDll, then its factory; undone in reverse order.
    class LoadedModule
    {
    public:
        // On any early return the factory stays null, so callers must test it before use.
        explicit LoadedModule (const std::wstring& modulePath)
        {
            module = LoadLibraryW (modulePath.c_str());

            if (module == nullptr)
            {
                expect (false, "LoadLibraryW (" + narrow (modulePath) + "), error " + std::to_string (GetLastError()));
                return;
            }

            // The step through void* avoids compiler warnings about casting between unrelated
            // function types.
            initDll = reinterpret_cast<EntryPoint> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll")));
            exitDll = reinterpret_cast<EntryPoint> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll")));
            const auto getFactory = reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));

            expect (initDll != nullptr && exitDll != nullptr && getFactory != nullptr,
                    "the module exports InitDll, ExitDll and GetPluginFactory");

            // All three exports are required before any is called, so InitDll never runs without
            // an ExitDll to undo it.
            if (initDll == nullptr || exitDll == nullptr || getFactory == nullptr)
                return;

            initialised = initDll();
            expect (initialised, "InitDll succeeds");
            factory = getFactory();
            expect (factory != nullptr, "GetPluginFactory returns a factory");
        }

        // The factory's code lives in the DLL, so it is released before ExitDll and FreeLibrary.
        // ExitDll is itself a check, so totals are complete only once this object is gone; the
        // editor test prints them after its scope closes.
        ~LoadedModule()
        {
            if (factory != nullptr)
                factory->release();

            if (initialised)
                expect (exitDll(), "ExitDll succeeds");

            if (module != nullptr)
                FreeLibrary (module);
        }

        // A copy would release the factory and free the library a second time.
        LoadedModule (const LoadedModule&) = delete;
        LoadedModule& operator= (const LoadedModule&) = delete;

        // Owned by this object: callers borrow it and must not release it or keep it beyond the
        // module's lifetime.
        IPluginFactory* factory = nullptr;

    private:
        using EntryPoint = bool (*)();
        using GetFactory = IPluginFactory* (PLUGIN_API*)();

        HMODULE module = nullptr;
        EntryPoint initDll = nullptr, exitDll = nullptr;
        // Set from InitDll's own result, so ExitDll runs only after an InitDll that succeeded.
        bool initialised = false;
    };
}
