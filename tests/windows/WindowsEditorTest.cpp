// Opens the Windows module's editor the way a VST3 host does, in a real window (under wine with a display), and
// checks what it paints: the window read back from the screen must show the editor, and its text must be drawn
// with the embedded typeface even though a font of the same name is installed. The reference is the bundle's own
// snapshot, which a native build painted with the embedded typeface through FreeType: another face would move
// and reshape the text.
//
// Usage: vantaro_windows_editor_test <inner Vantaro.vst3 DLL> <reference snapshot PNG> <capture BMP to write>
// Unix paths are accepted under wine. Prints every failed check and exits with 1 when there was one.

#include "tests/support/FaceRenaming.h"
#include "tests/support/EditorPixels.h"
#include "tests/windows/TestHost.h"

#include <shellapi.h>
#include <wincodec.h>

#include <pluginterfaces/gui/iplugview.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace TestHost;

namespace
{
    //==============================================================================
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;   // 0xAARRGGBB, rows top to bottom

        uint32_t at (int x, int y) const { return pixels[(size_t) y * (size_t) width + (size_t) x]; }
    };

    // What the user sees of the window: its client area as painted on the screen, child windows included.
    Picture capture (HWND window)
    {
        RECT client {};
        GetClientRect (window, &client);

        Picture picture;
        picture.width = client.right - client.left;
        picture.height = client.bottom - client.top;

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;   // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        const auto windowDc = GetDC (window);
        void* bits = nullptr;
        const auto dib = CreateDIBSection (windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const auto memoryDc = CreateCompatibleDC (windowDc);
        const auto previous = SelectObject (memoryDc, dib);

        const auto copied = dib != nullptr && BitBlt (memoryDc, 0, 0, picture.width, picture.height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        expect (copied, "the window's pixels can be read back");

        if (copied)
        {
            const auto* first = static_cast<const uint32_t*> (bits);
            picture.pixels.assign (first, first + (size_t) picture.width * (size_t) picture.height);
        }
        else
        {
            picture.width = picture.height = 0;
        }

        SelectObject (memoryDc, previous);
        DeleteDC (memoryDc);
        DeleteObject (dib);
        ReleaseDC (window, windowDc);
        return picture;
    }

    // A 32-bit top-down BMP, which every image viewer opens, for a person to look at what the test saw.
    void writeBmp (const std::wstring& path, const Picture& picture)
    {
        const auto pixelBytes = (DWORD) (picture.pixels.size() * sizeof (uint32_t));

        BITMAPFILEHEADER file {};
        BITMAPINFOHEADER info {};
        file.bfType = 0x4D42;   // "BM"
        file.bfOffBits = sizeof (file) + sizeof (info);
        file.bfSize = file.bfOffBits + pixelBytes;
        info.biSize = sizeof (info);
        info.biWidth = picture.width;
        info.biHeight = -picture.height;
        info.biPlanes = 1;
        info.biBitCount = 32;
        info.biCompression = BI_RGB;

        std::ofstream out (path.c_str(), std::ios::binary);
        out.write (reinterpret_cast<const char*> (&file), sizeof (file));
        out.write (reinterpret_cast<const char*> (&info), sizeof (info));
        out.write (reinterpret_cast<const char*> (picture.pixels.data()), (std::streamsize) pixelBytes);
        expect (out.good(), "the capture is written to " + narrow (path));
    }

    // Decodes a PNG through the Windows Imaging Component, as 32-bit BGRA.
    Picture readPng (const std::wstring& path)
    {
        Picture picture;
        IWICImagingFactory* factory = nullptr;
        IWICBitmapDecoder* decoder = nullptr;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICFormatConverter* converter = nullptr;
        UINT width = 0, height = 0;

        auto ok = SUCCEEDED (CoCreateInstance (CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IWICImagingFactory, reinterpret_cast<void**> (&factory)))
               && SUCCEEDED (factory->CreateDecoderFromFilename (path.c_str(), nullptr, GENERIC_READ,
                                                                WICDecodeMetadataCacheOnDemand, &decoder))
               && SUCCEEDED (decoder->GetFrame (0, &frame))
               && SUCCEEDED (factory->CreateFormatConverter (&converter))
               && SUCCEEDED (converter->Initialize (frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                                    nullptr, 0.0, WICBitmapPaletteTypeCustom))
               && SUCCEEDED (converter->GetSize (&width, &height));

        if (ok)
        {
            picture.width = (int) width;
            picture.height = (int) height;
            picture.pixels.resize ((size_t) width * height);
            ok = SUCCEEDED (converter->CopyPixels (nullptr, width * 4, (UINT) (picture.pixels.size() * 4),
                                                   reinterpret_cast<BYTE*> (picture.pixels.data())));
        }

        expect (ok, "the reference snapshot " + narrow (path) + " decodes");

        for (IUnknown* object : { (IUnknown*) converter, (IUnknown*) frame, (IUnknown*) decoder, (IUnknown*) factory })
            if (object != nullptr)
                object->Release();

        return ok ? picture : Picture {};
    }

    // The share of pixels where any channel differs by more than a faint anti-aliasing difference.
    double differingFraction (const Picture& a, const Picture& b)
    {
        long differing = 0;

        for (size_t i = 0; i < a.pixels.size(); ++i)
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs ((int) ((a.pixels[i] >> shift) & 0xFF) - (int) ((b.pixels[i] >> shift) & 0xFF)) > 64)
                {
                    ++differing;
                    break;
                }

        return (double) differing / (double) std::max<size_t> (1, a.pixels.size());
    }

    //==============================================================================
    // The embedded face's family and full name. A user may well have a font of that name installed; GDI, which
    // finds faces by name, must not draw the editor with it.
    const wchar_t* const embeddedFaceName = L"Space Grotesk Light";

    std::vector<uint8_t> fontDataOf (const wchar_t* faceName)
    {
        LOGFONTW font {};
        font.lfHeight = -100;
        font.lfCharSet = DEFAULT_CHARSET;
        wcsncpy (font.lfFaceName, faceName, LF_FACESIZE - 1);

        std::vector<uint8_t> data;
        const auto dc = CreateCompatibleDC (nullptr);
        const auto handle = CreateFontIndirectW (&font);
        const auto previous = SelectObject (dc, handle);
        const auto size = GetFontData (dc, 0, 0, nullptr, 0);

        if (size != GDI_ERROR && size > 0)
        {
            data.resize (size);
            GetFontData (dc, 0, 0, data.data(), size);
        }

        SelectObject (dc, previous);
        DeleteObject (handle);
        DeleteDC (dc);
        return data;
    }

    // Installs, for this process, a plainly different face (the system's Tahoma) under the embedded face's names.
    std::wstring installLookAlikeFont()
    {
        const auto tahoma = fontDataOf (L"Tahoma");
        const auto lookAlike = FaceRenaming::withFamilyName (tahoma.data(), tahoma.size(), narrow (embeddedFaceName));
        expect (! lookAlike.empty(), "a look-alike font is made from Tahoma");

        wchar_t folder[MAX_PATH + 1] = {};
        GetTempPathW (MAX_PATH, folder);
        const auto path = std::wstring (folder) + L"vantaro-look-alike-" + std::to_wstring (GetCurrentProcessId()) + L".ttf";

        std::ofstream (path.c_str(), std::ios::binary).write (reinterpret_cast<const char*> (lookAlike.data()),
                                                             (std::streamsize) lookAlike.size());
        expect (AddFontResourceExW (path.c_str(), FR_PRIVATE, nullptr) == 1, "the look-alike font is installed");
        expect (fontDataOf (embeddedFaceName) == lookAlike,
                "GDI finds the look-alike when asked for " + narrow (embeddedFaceName));
        return path;
    }

    void removeLookAlikeFont (const std::wstring& path)
    {
        RemoveFontResourceExW (path.c_str(), FR_PRIVATE, nullptr);
        DeleteFileW (path.c_str());
    }

    //==============================================================================
    // The host's side of the editor: resize requests are granted, as a host with a resizable window does.
    class PlugFrame final : public HostObject<IPlugFrame>
    {
    public:
        explicit PlugFrame (HWND w) : HostObject (IPlugFrame_iid), window (w) {}

        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
        {
            if (view == nullptr || newSize == nullptr)
                return kInvalidArgument;

            SetWindowPos (window, nullptr, 0, 0, newSize->getWidth(), newSize->getHeight(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return view->onSize (newSize);
        }

    private:
        HWND window;
    };

    LRESULT CALLBACK hostWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW (window, message, wParam, lParam);
    }

    HWND createHostWindow (int width, int height)
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.lpszClassName = L"VantaroEditorTestHost";
        // White: where the editor paints nothing, the capture shows neither of its colours.
        windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (WHITE_BRUSH));
        RegisterClassW (&windowClass);

        return CreateWindowExW (0, windowClass.lpszClassName, L"Vantaro editor test",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    }

    // Runs the host's message loop for a while, so the editor is created, laid out and painted as in a host.
    void pumpMessages (DWORD milliseconds)
    {
        const auto start = GetTickCount();

        while (GetTickCount() - start < milliseconds)
        {
            MSG message;

            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage (&message);
                DispatchMessageW (&message);
            }

            Sleep (10);
        }
    }

    //==============================================================================
    void checkEditor (IPluginFactory& factory, const std::wstring& referencePath, const std::wstring& capturePath)
    {
        Instance instance;

        if (! createInstance (factory, instance, "instance"))
            return;

        Ptr<IPlugView> view;
        view.object = instance.controller->createView (Vst::ViewType::kEditor);
        expect (bool (view), "the controller creates an editor view");

        if (! view)
            return;

        expect (view->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue, "the view accepts an HWND parent");

        ViewRect size;
        expect (view->getSize (&size) == kResultOk, "the view reports its size");
        expect (size.getWidth() == 360 && size.getHeight() == 488,
                "the editor opens at 360 x 488, found " + std::to_string (size.getWidth()) + " x "
                    + std::to_string (size.getHeight()));

        const auto window = createHostWindow (size.getWidth(), size.getHeight());
        expect (window != nullptr, "the host window is created");

        if (window == nullptr)
            return;

        PlugFrame frame (window);
        view->setFrame (&frame);
        expect (view->attached (window, kPlatformTypeHWND) == kResultOk, "the view attaches to the host window");
        pumpMessages (2000);

        const auto picture = capture (window);
        writeBmp (capturePath, picture);

        if (! picture.pixels.empty())
        {
            const auto pixels = EditorPixels::count (picture.width, picture.height,
                                                     [&] (int x, int y) { return picture.at (x, y); });
            std::printf ("window %d x %d: %.1f %% background, %.2f %% foreground\n", picture.width, picture.height,
                         100.0 * pixels.backgroundFraction, 100.0 * pixels.foregroundFraction);
            expect (pixels.backgroundFraction > 0.5,
                    "the editor's background fills most of the window, found " + std::to_string (pixels.backgroundFraction));
            expect (pixels.foregroundFraction > EditorPixels::minimumForegroundFraction,
                    "text and controls are drawn in the foreground colour, found "
                        + std::to_string (pixels.foregroundFraction));

            const auto reference = readPng (referencePath);

            if (reference.width == picture.width && reference.height == picture.height)
            {
                const auto differing = differingFraction (picture, reference);
                std::printf ("pixels differing from the reference snapshot: %.4f %%\n", 100.0 * differing);
                expect (differing < 0.002, "the window matches the snapshot painted with the embedded typeface, "
                                           + std::to_string (100.0 * differing) + " % of pixels differ");
            }
            else
            {
                expect (false, "the reference snapshot has the window's size");
            }
        }

        expect (view->removed() == kResultOk, "the view detaches");
        view->setFrame (nullptr);
        view.reset();
        DestroyWindow (window);
        pumpMessages (100);
    }
}

//==============================================================================
int main()
{
    int argc = 0;
    auto** argv = CommandLineToArgvW (GetCommandLineW(), &argc);

    if (argv == nullptr || argc != 4)
    {
        std::printf ("usage: vantaro_windows_editor_test <inner Vantaro.vst3 DLL> <reference PNG> <capture BMP>\n");
        return 2;
    }

    const auto modulePath = modulePathFromArgument (argv[1]);
    const auto referencePath = modulePathFromArgument (argv[2]);
    const auto capturePath = modulePathFromArgument (argv[3]);
    LocalFree (argv);

    // The editor lives on this thread, which is the host's message thread: it must be a single-threaded apartment.
    CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);

    const auto lookAlikeFont = installLookAlikeFont();

    {
        LoadedModule module (modulePath);

        if (module.factory != nullptr)
            checkEditor (*module.factory, referencePath, capturePath);
    }

    removeLookAlikeFont (lookAlikeFont);
    CoUninitialize();

    std::printf ("Windows editor test: %d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
