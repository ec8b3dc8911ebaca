#include "editor/UiFont.h"

#include "editor/FontOptionsShim.h"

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
            return juce::Typeface::createSystemTypefaceFor (VantaroResources::SpaceGrotesk_ttf,
                                                            (size_t) VantaroResources::SpaceGrotesk_ttfSize);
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
