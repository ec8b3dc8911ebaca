#include "editor/look/UiFont.h"

#include "editor/look/FontOptionsShim.h"
#include "editor/look/OutlineTypeface.h"
#include "platform/Platform.h"

#include <VantaroResources.h>

#include <map>
#include <memory>

namespace
{
    // Holds the typeface from first use until the framework shuts down, so it is neither reloaded per editor
    // nor left for the leak detector to find at process exit. The singleton's creation is thread-safe.
    class EmbeddedTypeface final : private juce::DeletedAtShutdown
    {
    public:
        EmbeddedTypeface() : typeface (loadTypeface()) {}
        ~EmbeddedTypeface() override { clearSingletonInstance(); }

        juce::Typeface::Ptr typeface;

        JUCE_DECLARE_SINGLETON (EmbeddedTypeface, false)

    private:
        // Installed faces that have the characters the embedded face lacks, each read once. A face the system
        // names by its file is read from there: the framework's own lookup by name skips font collections
        // (.ttc), which is how most CJK faces are installed on Linux.
        class SystemFaces
        {
        public:
            juce::Typeface::Ptr operator() (juce::juce_wchar character)
            {
                const auto face = platform::findInstalledFaceFor (character);
                const auto key = face.file != juce::File() ? face.file.getFullPathName() : face.family;

                if (key.isEmpty())
                    return nullptr;

                if (const auto known = faces.find (key); known != faces.end())
                    return known->second;

                return faces[key] = load (face);
            }

        private:
            // Larger than any face we would draw with: a file past this is not read.
            static constexpr juce::int64 maxFaceFileBytes = 64 * 1024 * 1024;

            static juce::Typeface::Ptr load (const platform::InstalledFace& face)
            {
                if (face.file.existsAsFile() && face.file.getSize() <= maxFaceFileBytes)
                {
                    juce::MemoryBlock data;

                    // The framework keeps its own copy of the data.
                    if (face.file.loadFileAsData (data) && data.getSize() > 0)
                        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
                }

                if (face.family.isNotEmpty())
                    return juce::Font (face.family, 10.0f, juce::Font::plain).getTypefacePtr();

                return nullptr;
            }

            std::map<juce::String, juce::Typeface::Ptr> faces;
        };

        static juce::Typeface::Ptr loadTypeface()
        {
            const auto* data = VantaroResources::SpaceGrotesk_ttf;
            const auto size = (size_t) VantaroResources::SpaceGrotesk_ttfSize;

            // Drawn from its own outlines on every platform, so that a name in any script (a preset name can be
            // anything a user types) takes the glyphs the face lacks from a system face instead of drawing boxes.
            // On Linux the outlines are those FreeType would give. On Windows GDI would find the face by name (an
            // installed font of that name could be drawn instead) and size it by other metrics than FreeType does.
           #if JUCE_WINDOWS
            const juce::String name ("Vantaro UI");
           #else
            const juce::String name ("Space Grotesk");
           #endif

            auto systemFaces = std::make_shared<SystemFaces>();
            const auto systemFaceFor = [systemFaces] (juce::juce_wchar c) { return (*systemFaces) (c); };

            if (auto outlines = createOutlineTypeface (data, size, name, systemFaceFor))
                return outlines;

            return juce::Typeface::createSystemTypefaceFor (data, size);
        }
    };

    JUCE_IMPLEMENT_SINGLETON (EmbeddedTypeface)
}

juce::Typeface::Ptr getEmbeddedTypeface()
{
    return EmbeddedTypeface::getInstance()->typeface;
}

juce::Font uiFont (float height)
{
    return fontFromOptions (FontOptions {}.withTypeface (getEmbeddedTypeface()).withHeight (height));
}
