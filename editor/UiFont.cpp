#include "editor/UiFont.h"

#include "editor/FontOptionsShim.h"
#include "editor/OutlineTypeface.h"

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
        static juce::Typeface::Ptr loadTypeface()
        {
            const auto* data = VantaroResources::SpaceGrotesk_ttf;
            const auto size = (size_t) VantaroResources::SpaceGrotesk_ttfSize;

           #if JUCE_WINDOWS
            // GDI would find the face by name (an installed font of that name could be drawn instead) and size it
            // by other metrics than FreeType does: drawn from its own outlines it looks as it does on Linux.
            if (auto outlines = createOutlineTypeface (data, size, "Vantaro UI"))
                return outlines;
           #endif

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
