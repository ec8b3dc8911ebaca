#include "editor/UiFont.h"

#include "editor/FontOptionsShim.h"
#include "editor/OutlineTypeface.h"
#include "platform/Platform.h"

#include <VantaroResources.h>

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
        // An installed face that has the character, found by the system, read through the framework.
        static juce::Typeface::Ptr systemFaceFor (juce::juce_wchar character)
        {
            const auto family = platform::findFontFamilyFor (character);

            if (family.isEmpty())
                return nullptr;

            return juce::Font (family, 10.0f, juce::Font::plain).getTypefacePtr();
        }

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
