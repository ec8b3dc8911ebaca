/*
 * Copies areas of the X root window into JUCE images, writes images out as PNGs, and measures them
 * by counting or bounding pixels. Each grab opens its own display connection and closes it again,
 * so nothing is shared between calls. The measuring functions clip the area to the images before
 * looking at a pixel, then put each one through one of two colour tests.
 */
#include "tests/realinput/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    // Sums the three channel differences: 8 in each channel gives 24 and still counts as equal, 9
    // in each gives 27 and differs.
    bool differ (juce::Colour p, juce::Colour q)
    {
        return std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
               + std::abs ((int) p.getBlue() - (int) q.getBlue()) > 24;
    }

    // Cream at 45 % has a red of 17 + 0.45 * 225 = 118, just above the limit of 112; at 40 % it is
    // 107 and fails.
    bool isForeground (juce::Colour c)
    {
        // The cream (0xF2F0E6) over the background (0x111111) at 45 % or more: red well above the background and
        // the warm tint of the palette, nothing else.
        return c.getRed() > 0x70 && c.getRed() >= c.getBlue() && std::abs ((int) c.getRed() - (int) c.getGreen()) < 10;
    }
}

namespace ScreenGrab
{
    juce::Image grab (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr || area.isEmpty())
        {
            // An empty area also ends here with the display already open, so it has to be closed.
            if (display != nullptr)
                XCloseDisplay (display);

            return {};
        }

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

        // When no image comes back, the picture stays black at the requested size.
        if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                     (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                            (juce::uint8) (pixel & 0xff)));
                }

            XDestroyImage (image);
        }

        XCloseDisplay (display);
        return picture;
    }

    void save (const juce::Image& image, const juce::File& file)
    {
        if (! image.isValid())
            return;

        file.getParentDirectory().createDirectory();
        // A JUCE file stream appends to an existing file, so the old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    int countForeground (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += isForeground (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    }

    int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        // An empty image has empty bounds, so comparing with one gives 0.
        area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += differ (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 1 : 0;

        return count;
    }

    juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        juce::Rectangle<int> bounds;
        area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

        // Differing pixels at (3, 5) and (7, 6) give x 3, y 5, width 5, height 2.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (differ (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }
}
