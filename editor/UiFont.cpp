#include "editor/UiFont.h"

#include "editor/FaceRenaming.h"
#include "editor/FontOptionsShim.h"

#include <VantaroResources.h>

#include <vector>

namespace
{
    // Holds the typeface from first use until the framework shuts down, so it is neither reloaded per editor
    // nor left for the leak detector to find at process exit. The singleton's creation is thread-safe.
    class EmbeddedTypeface final : private juce::DeletedAtShutdown
    {
    public:
        EmbeddedTypeface() : typeface (loadTypeface()) {}
        ~EmbeddedTypeface() override { clearSingletonInstance(); }

       #if JUCE_WINDOWS
        // GDI picks a face by name alone, and an installed font of the embedded face's name could win over it:
        // the face is loaded under a private name instead. Kept for as long as the typeface that was made from it.
        std::vector<uint8_t> renamedFace = FaceRenaming::withFamilyName (
            VantaroResources::SpaceGrotesk_ttf, (size_t) VantaroResources::SpaceGrotesk_ttfSize,
            FaceRenaming::privateFamilyName (VantaroResources::SpaceGrotesk_ttf,
                                             (size_t) VantaroResources::SpaceGrotesk_ttfSize, "Vantaro UI "));
       #endif

        juce::Typeface::Ptr typeface;

        JUCE_DECLARE_SINGLETON (EmbeddedTypeface, false)

    private:
        juce::Typeface::Ptr loadTypeface() const
        {
           #if JUCE_WINDOWS
            // Should the copy not be made, the face under its own name is still better than no face at all.
            if (! renamedFace.empty())
                return juce::Typeface::createSystemTypefaceFor (renamedFace.data(), renamedFace.size());
           #endif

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
