// Loads the built Windows module the way a VST3 host does, through the plain VST3 interfaces: version resource,
// entry points, factory and class IDs, a processor instance that processes audio, its state chunk saved and
// restored into a second instance, and the preset folders the instances create on Windows.
//
// Usage: vantaro_windows_smoke_test <path of Contents/x86_64-win/Vantaro.vst3>
// Under wine a Unix path is accepted too (it is read through wine's Z: drive). Prints every failed check and
// exits with 1 when there was one.

#include "formats/vst3/PluginCompatibility.h"
#include "tests/windows/TestHost.h"

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <cmath>
#include <vector>

using namespace TestHost;

namespace
{
    //==============================================================================
    // What a host hands to getState and setState: a growable block of bytes with a read position.
    class MemoryStream final : public HostObject<IBStream>
    {
    public:
        MemoryStream() : HostObject (IBStream_iid) {}

        // Copies what lies between position and the end, at most numBytes, and moves position on
        // by that amount. A short read still returns kResultOk, so the caller learns of the end
        // only through numBytesRead: with 10 bytes held and position at 8, asking for 4 gives 2,
        // and asking again gives 0.
        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            // seek can leave position beyond the end. With 4 bytes held and position at 6 the
            // unsigned difference wraps, the cast brings it to -2, and the clamp on the next line
            // makes that a count of 0.
            const auto available = (int32) (bytes.size() - position);
            const auto count = std::max (0, std::min (numBytes, available));

            if (count > 0)
                std::memcpy (buffer, bytes.data() + position, (size_t) count);

            position += (size_t) count;

            if (numBytesRead != nullptr)
                *numBytesRead = count;

            return kResultOk;
        }

        // Overwrites from position on and grows the block only for the part that reaches past its
        // end: 4 bytes written at position 2 of a 4-byte block leave 6 bytes. After a seek beyond
        // the end, resize fills the gap with zeros.
        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            // This has to come before the casts to size_t, which would turn a negative length into
            // a huge one.
            if (numBytes < 0)
                return kInvalidArgument;

            if (position + (size_t) numBytes > bytes.size())
                bytes.resize (position + (size_t) numBytes);

            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position += (size_t) numBytes;

            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;

            return kResultOk;
        }

        // kIBSeekCur counts from position, kIBSeekEnd from the end, and any other mode from the
        // start. A target before the start is refused and leaves position as it was; one past the
        // end is accepted, and read and write both allow for it.
        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            const auto base = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
            const auto target = base + pos;

            if (target < 0)
                return kInvalidArgument;

            position = (size_t) target;

            if (result != nullptr)
                *result = target;

            return kResultOk;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            if (pos == nullptr)
                return kInvalidArgument;

            *pos = (int64) position;
            return kResultOk;
        }

        // Public so that the test can fill a stream and compare its contents directly. Assigning
        // bytes leaves position alone, while write moves it.
        std::vector<char> bytes;
        size_t position = 0;
    };

    // One parameter set to one value at the start of a block, as host automation arrives.
    class SingleValueQueue final : public HostObject<Vst::IParamValueQueue>
    {
    public:
        SingleValueQueue (Vst::ParamID parameterId, Vst::ParamValue newValue)
            : HostObject (Vst::IParamValueQueue_iid), id (parameterId), value (newValue) {}

        Vst::ParamID PLUGIN_API getParameterId() override  { return id; }
        int32 PLUGIN_API getPointCount() override          { return 1; }

        // Offset 0 makes the value apply from the first sample of the block. Index 0 is the only
        // one that getPointCount announces, so others are refused.
        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
        {
            if (index != 0)
                return kInvalidArgument;

            sampleOffset = 0;
            pointValue = value;
            return kResultOk;
        }

        // Refuses additions, which keeps the queue at the one point the test asked for.
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override  { return kResultFalse; }

    private:
        Vst::ParamID id;
        Vst::ParamValue value;
    };

    // Wraps one queue in the list form that ProcessData takes. The queue is a member, so the
    // pointer from getParameterData is valid only while this object lives: it must outlast the
    // process call it is passed to.
    class SingleParameterChange final : public HostObject<Vst::IParameterChanges>
    {
    public:
        SingleParameterChange (Vst::ParamID id, Vst::ParamValue value)
            : HostObject (Vst::IParameterChanges_iid), queue (id, value) {}

        int32 PLUGIN_API getParameterCount() override  { return 1; }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index == 0 ? &queue : nullptr;
        }

        // Refuses to grow the list and says so in both results: a null queue, and -1 because 0 is
        // a valid index here.
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
        {
            index = -1;
            return nullptr;
        }

    private:
        SingleValueQueue queue;
    };

    //==============================================================================
    std::wstring roamingAppDataFolder()
    {
        PWSTR folder = nullptr;
        std::wstring result;

        if (SUCCEEDED (SHGetKnownFolderPath (FOLDERID_RoamingAppData, 0, nullptr, &folder)))
            result = folder;

        // The shell leaves freeing the string to the caller even when the call failed, and
        // CoTaskMemFree accepts null. The text was copied into result before this; an empty result
        // means that the folder could not be found.
        CoTaskMemFree (folder);
        return result;
    }

    // Highest absolute sample value the test accepts. The plain, automated and restored runs are
    // all held to it.
    constexpr float outputCeiling = 0.99f;

    //==============================================================================
    void checkVersionResource (const std::wstring& modulePath)
    {
        DWORD handle = 0;
        const auto size = GetFileVersionInfoSizeW (modulePath.c_str(), &handle);
        expect (size > 0, "the module has a version resource");

        // A size of 0 means there is no resource to query, so the remaining checks are skipped and
        // one failure stands for them.
        if (size == 0)
            return;

        // The pointers that VerQueryValueW hands out below point into this buffer, so it must stay
        // alive and keep its size until the last string is compared.
        std::vector<char> data (size);
        GetFileVersionInfoW (modulePath.c_str(), 0, size, data.data());

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;

        if (VerQueryValueW (data.data(), L"\\", reinterpret_cast<void**> (&fixed), &length) && fixed != nullptr)
        {
            // Each half packs two 16-bit numbers with the earlier one in the high word: MAKELONG
            // (0, 1) is 0x00010000, read as 1.0, and a low half of 0 adds .0.0.
            expect (fixed->dwFileVersionMS == MAKELONG (0, 1) && fixed->dwFileVersionLS == 0,
                    "numeric file version is 1.0.0.0");
            expect (fixed->dwProductVersionMS == MAKELONG (0, 1) && fixed->dwProductVersionLS == 0,
                    "numeric product version is 1.0.0.0");
            expect (fixed->dwFileType == VFT_DLL, "the version resource describes a DLL");
        }
        else
        {
            expect (false, "the version resource has its fixed part");
        }

        WORD* translation = nullptr;

        // For this entry the length is in bytes. It must cover two words, language and code page,
        // before translation[1] may be read.
        if (VerQueryValueW (data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length)
            && length >= 2 * sizeof (WORD))
            expect (translation[0] == 0x0409 && translation[1] == 1252, "translation is US English, code page 1252");
        else
            expect (false, "the version resource names its translation");

        const struct { const wchar_t* key; const wchar_t* value; } strings[] = {
            { L"CompanyName",     L"Drusk" },
            { L"FileDescription", L"Vantaro" },
            { L"FileVersion",     L"1.0.0" },
            { L"ProductName",     L"Vantaro" },
            { L"ProductVersion",  L"1.0.0" },
        };

        for (const auto& s : strings)
        {
            // The block name is the translation pair in hexadecimal, 0409 for the language and
            // 04E4 for code page 1252, so it must change together with the translation check
            // above.
            const auto query = std::wstring (L"\\StringFileInfo\\040904E4\\") + s.key;
            wchar_t* value = nullptr;

            const auto found = VerQueryValueW (data.data(), query.c_str(), reinterpret_cast<void**> (&value), &length)
                               && value != nullptr;
            // Both the comparison and the message look at found before they touch value, since
            // building a string from a null pointer is undefined.
            expect (found && std::wstring (value) == s.value,
                    "version string " + narrow (s.key) + " is \"" + narrow (s.value) + "\""
                        + (found ? ", found \"" + narrow (value) + "\"" : ", not found"));
        }
    }

    //==============================================================================
    void checkFactory (IPluginFactory& factory)
    {
        PFactoryInfo info {};
        expect (factory.getFactoryInfo (&info) == kResultOk, "getFactoryInfo succeeds");
        expectText (info.vendor, "Drusk", "factory vendor");
        expectText (info.url, "", "factory URL");
        expectText (info.email, "", "factory e-mail");
        expect (info.flags == PFactoryInfo::kUnicode, "factory flags are 16 (Unicode), found " + std::to_string (info.flags));

        auto factory2 = query<IPluginFactory2> (&factory, IPluginFactory2_iid);
        expect (bool (factory2), "the factory offers IPluginFactory2");
        expect (factory.countClasses() == 3, "the factory has 3 classes, found " + std::to_string (factory.countClasses()));

        const struct { const TUID& id; const char* category; const char* subCategories; } expected[] = {
            { componentId,     "Audio Module Class",         "Fx" },
            { controllerId,    "Component Controller Class", "Fx" },
            { compatibilityId, "Plugin Compatibility Class", "" },
        };

        // The table and the factory share the index, so the order of the classes is checked too.
        // Without IPluginFactory2 the loop does not run, as that failure has already been counted.
        for (int32 i = 0; i < 3 && factory2; ++i)
        {
            // Zeroed afresh for each class, so that after a failed call the comparisons see empty
            // fields and not the previous class's data.
            PClassInfo2 classInfo {};
            const auto where = "class " + std::to_string (i);

            expect (factory2->getClassInfo2 (i, &classInfo) == kResultOk, where + ": getClassInfo2 succeeds");
            expect (sameId (classInfo.cid, expected[i].id), where + ": class ID");
            expectText (classInfo.category, expected[i].category, where + " category");
            expectText (classInfo.subCategories, expected[i].subCategories, where + " sub-categories");
            expectText (classInfo.name, "Vantaro", where + " name");
            expectText (classInfo.vendor, "Drusk", where + " vendor");
            expectText (classInfo.version, "1.0.0", where + " version");
            expect (classInfo.cardinality == PClassInfo::kManyInstances, where + ": many instances");
        }

        // A host that asks the compatibility class learns that this plug-in replaces no earlier one.
        void* object = nullptr;
        const auto created = factory.createInstance (compatibilityId, vantaro::pluginCompatibilityIid, &object) == kResultOk
                             && object != nullptr;
        expect (created, "the compatibility class creates its object");

        if (created)
        {
            // The cast relies on the object having been requested under pluginCompatibilityIid.
            // createInstance hands over a reference, which the release below gives back.
            auto* compatibility = static_cast<vantaro::IPluginCompatibility*> (object);
            MemoryStream json;
            expect (compatibility->getCompatibilityJSON (&json) == kResultOk, "the compatibility class writes its answer");
            // The bytes in the stream carry no terminating zero, so they go through a string
            // before they are compared as C text.
            expectText (std::string (json.bytes.begin(), json.bytes.end()).c_str(), "[]", "the compatibility answer");
            compatibility->release();
        }
    }


    // What a run of process leaves for the checks. The starting values are neutral: a run that
    // fails in its first block reports finite output with a peak of 0, which the silence check
    // then catches.
    struct OutputSummary
    {
        bool allFinite = true;
        float peak = 0.0f;
    };

    // Streams a stereo sine pair at half scale through the processor, block by block.
    OutputSummary process (Vst::IAudioProcessor& processor, int numBlocks, Vst::IParameterChanges* firstBlockChanges)
    {
        std::vector<float> input[2], output[2];
        float* inputChannels[2];
        float* outputChannels[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            input[ch].resize (blockSize);
            output[ch].resize (blockSize);
            // The pointers are taken after resize and the vectors are not resized again, so they
            // hold for all blocks. Input and output are separate, so processing in place is not
            // covered.
            inputChannels[ch] = input[ch].data();
            outputChannels[ch] = output[ch].data();
        }

        Vst::AudioBusBuffers inputBus {}, outputBus {};
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputChannels;
        outputBus.channelBuffers32 = outputChannels;

        // Zeroing leaves the fields not set below null, among them the event lists, the process
        // context and the output parameter changes.
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;

        OutputSummary summary;
        int64 sample = 0;

        for (int block = 0; block < numBlocks; ++block)
        {
            // sample runs on across blocks, so the sines have no jump at a block boundary that
            // could itself raise the peak.
            for (int32 i = 0; i < blockSize; ++i, ++sample)
            {
                const auto t = (double) sample / sampleRate;
                input[0][(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * t));
                input[1][(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 330.0 * t));
            }

            // Later blocks get null, so the value arrives once and the rest of the run shows how
            // the processor behaves after the change.
            data.inputParameterChanges = block == 0 ? firstBlockChanges : nullptr;

            if (processor.process (data) != kResultOk)
            {
                // Stops at the first failure, so a broken processor adds one failed check and not
                // one for each block; the summary then covers only the blocks before it.
                expect (false, "process succeeds in block " + std::to_string (block));
                break;
            }

            for (const auto& channel : output)
                for (const auto x : channel)
                {
                    // Both figures are needed: std::max keeps the old peak when the new sample is
                    // NaN, because the comparison is false, so a NaN shows up only in allFinite.
                    summary.allFinite = summary.allFinite && std::isfinite (x);
                    summary.peak = std::max (summary.peak, std::abs (x));
                }
        }

        return summary;
    }

    std::vector<char> saveState (Vst::IComponent& component)
    {
        // A failed getState is counted here and whatever was written by then is returned, so
        // callers get no separate error signal.
        MemoryStream stream;
        expect (component.getState (&stream) == kResultOk, "getState succeeds");
        return stream.bytes;
    }

    // The first parameter a host can automate, and a normalised value well away from its default.
    bool pickAutomatableParameter (Vst::IEditController& controller, Vst::ParamID& id, Vst::ParamValue& value)
    {
        int bypassCount = 0;
        bool found = false;

        // Goes through the whole list even after a match, because the bypass count must be
        // complete. id and value stay untouched when nothing is found.
        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            controller.getParameterInfo (i, info);

            // Bypass is tested first, so it is not chosen for automation even if it is automatable
            // too.
            if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                ++bypassCount;
            else if (! found && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0)
            {
                id = info.id;
                // Picks the far end of the range, at least 0.5 away: a default of 0.25 gives 1.0,
                // and a default of 0.5 gives 0.0.
                value = info.defaultNormalizedValue < 0.5 ? 1.0 : 0.0;
                found = true;
            }
        }

        expect (bypassCount == 1, "exactly one bypass parameter, found " + std::to_string (bypassCount));
        expect (found, "an automatable parameter exists");
        return found;
    }

    //==============================================================================
    void checkInstancesAndPresetFolders (IPluginFactory& factory)
    {
        // Without the variable the presets live in the roaming application-data folder. The prefix's copy of that
        // folder was emptied before this test, so the base preset found there now was written by this instance.
        SetEnvironmentVariableW (L"VANTARO_PRESET_DIR", nullptr);
        const auto appData = roamingAppDataFolder();
        expect (! appData.empty(), "the roaming application-data folder is known");
        const auto defaultInit = appData + L"\\Drusk\\Vantaro\\Presets\\Init.vantaro";

        std::vector<char> savedState;

        {
            // Scoped so that the first instance is gone before the variable changes and the second
            // is created; only savedState carries over.
            Instance first;

            if (! createInstance (factory, first, "first instance"))
                return;

            expect (fileExists (defaultInit), "the base preset is written to " + narrow (defaultInit));

            const auto parameterCount = first.controller->getParameterCount();
            expect (parameterCount == 46, "46 parameters (45 and bypass), found " + std::to_string (parameterCount));

            // Two seconds of audio in whole blocks, rounded down: 48000 Hz with blocks of 512
            // would give 187.5, hence 187.
            const auto plain = process (*first.processor, (int) (2.0 * sampleRate / blockSize), nullptr);
            expect (plain.allFinite, "output is finite");
            expect (plain.peak <= outputCeiling, "output stays within 0.99, peak " + std::to_string (plain.peak));
            expect (plain.peak > 1.0e-3f, "output is not silent, peak " + std::to_string (plain.peak));

            Vst::ParamID id = 0;
            Vst::ParamValue value = 0.0;

            if (pickAutomatableParameter (*first.controller, id, value))
            {
                // Must stay alive during the run below, since process passes its address on in the
                // first block.
                SingleParameterChange change (id, value);
                const auto automated = process (*first.processor, 50, &change);
                expect (automated.allFinite && automated.peak <= outputCeiling,
                        "output after automation is finite and within 0.99, peak " + std::to_string (automated.peak));
            }

            // Saved after the automated run on purpose: a chunk taken earlier would hold the
            // defaults, and the comparison with a fresh instance further down would fail.
            savedState = saveState (*first.component);
            expect (savedState.size() > 8, "the state chunk is not empty");
        }

        // The variable moves the preset folder (no subfolders appended), wherever it points, whatever its name.
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW (MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so the name is appended directly. The check
        // mark does not exist in code page 1252, so a path narrowed to that code page would miss
        // this folder. Process ID and tick count keep runs apart.
        const auto movedFolder = std::wstring (temp) + L"Vantaro smoke Pr\u00e4sets \u2713 "
                                 + std::to_wstring (GetCurrentProcessId()) + L"-" + std::to_wstring (GetTickCount());
        SetEnvironmentVariableW (L"VANTARO_PRESET_DIR", movedFolder.c_str());

        {
            Instance second;

            if (! createInstance (factory, second, "second instance"))
                return;

            expect (fileExists (movedFolder + L"\\Init.vantaro"),
                    "with VANTARO_PRESET_DIR the base preset is written to " + narrow (movedFolder));

            // The first instance's chunk carries an automated value, so it differs from a fresh instance's; once
            // restored it saves back unchanged. A restore that silently did nothing shows up here.
            expect (saveState (*second.component) != savedState, "the automated state differs from the default one");

            MemoryStream stream;
            // Assigned directly and not written, which leaves position at 0; after a write it
            // would stand at the end and setState would read nothing.
            stream.bytes = savedState;
            expect (second.component->setState (&stream) == kResultOk, "setState succeeds");
            expect (saveState (*second.component) == savedState, "the restored state saves back byte for byte");

            const auto restored = process (*second.processor, 20, nullptr);
            expect (restored.allFinite && restored.peak <= outputCeiling, "output after a restore is finite and within 0.99");
        }

        SetEnvironmentVariableW (L"VANTARO_PRESET_DIR", nullptr);

        WIN32_FIND_DATAW found {};
        const auto search = FindFirstFileW ((movedFolder + L"\\*").c_str(), &found);

        if (search != INVALID_HANDLE_VALUE)
        {
            // FindFirstFileW has already delivered an entry, so the loop deletes before it asks
            // for the next. The entries "." and ".." come up too; DeleteFileW fails on
            // directories, which does no harm here.
            do
                DeleteFileW ((movedFolder + L"\\" + found.cFileName).c_str());
            while (FindNextFileW (search, &found));

            // Has to precede RemoveDirectoryW, because an open search handle keeps the folder in
            // use.
            FindClose (search);
        }

        RemoveDirectoryW (movedFolder.c_str());
    }
}

//==============================================================================
int main()
{
    int argc = 0;
    // Taken from the wide command line, so that a module path with characters outside the current
    // code page arrives intact.
    auto** argv = CommandLineToArgvW (GetCommandLineW(), &argc);

    if (argv == nullptr || argc != 2)
    {
        std::printf ("usage: vantaro_windows_smoke_test <path of the inner Vantaro.vst3 DLL>\n");
        // Distinct from the 1 for failed checks, so a script can tell a wrong call from a failing
        // module.
        return 2;
    }

    const auto modulePath = modulePathFromArgument (argv[1]);
    // The argument strings live in the same block as argv, so the path had to be worked out before
    // this.
    LocalFree (argv);

    checkVersionResource (modulePath);

    {
        // The block ends the module's lifetime before the totals are printed, so a check that
        // fails while it goes away still counts.
        LoadedModule module (modulePath);

        if (module.factory != nullptr)
        {
            checkFactory (*module.factory);
            checkInstancesAndPresetFolders (*module.factory);
        }
    }

    std::printf ("Windows smoke test: %d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
