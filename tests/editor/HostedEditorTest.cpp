// The built module's editor opened by a host: Vantaro.vst3 loaded through the framework's VST3 hosting, its
// window embedded in a real host window on the test's X server, while another thread plays audio through the
// instance and automates every parameter, as in a DAW session.

#include "tests/editor/EditorFixture.h"
#include "tools/hostkit/HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <thread>

namespace juce
{
    // The framework's own step of its message loop (what its modal loops call); this build has no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };

    // Lets the host's and the plug-in's windows handle what is pending for a while (they share this loop).
    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Plays noise through the instance in 256-sample blocks and moves every parameter, from its own thread.
    class SessionThread
    {
    public:
        explicit SessionThread (juce::AudioPluginInstance& p) : instance (p), thread ([this] { run(); }) {}

        ~SessionThread()
        {
            stop = true;
            thread.join();
        }

        int blocks() const { return blocksProcessed.load(); }
        bool allFinite() const { return ! sawNonFinite.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (7);
            const auto& parameters = instance.getParameters();

            while (! stop)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

                if (auto* parameter = parameters[random.nextInt (parameters.size())])
                    if (parameter->getName (64) != "Bypass")
                        parameter->setValueNotifyingHost (random.nextFloat());

                instance.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            sawNonFinite = true;

                ++blocksProcessed;
            }
        }

        juce::AudioPluginInstance& instance;
        std::atomic<bool> stop { false }, sawNonFinite { false };
        std::atomic<int> blocksProcessed { 0 };
        std::thread thread;
    };

    // Counts the pixels in a screen area that are the editor's cream foreground at full or half opacity: a
    // host's own snapshot of an embedded plug-in window is blank, so the screen is read instead.
    int creamPixelsOnScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return -1;

        int count = 0;

        if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                     (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    const auto r = (int) ((pixel >> 16) & 0xff), g = (int) ((pixel >> 8) & 0xff), b = (int) (pixel & 0xff);
                    count += (r > 0x70 && r - b > 4 && std::abs (r - g) < 8) ? 1 : 0;
                }

            XDestroyImage (image);
        }

        XCloseDisplay (display);
        return count;
    }

    struct HostWindow
    {
        juce::AudioPluginInstance& instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor { instance.createEditorIfNeeded() };

        explicit HostWindow (juce::AudioPluginInstance& p) : instance (p)
        {
            if (editor != nullptr)
            {
                editor->setTopLeftPosition (40, 40);
                editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                editor->setVisible (true);
            }
        }

        ~HostWindow()
        {
            if (editor != nullptr)
            {
                // The framework's host-side embedding (7.0.5) answers a resize of the embedded window with a
                // callback that does not check whether the host window still exists: let it run first.
                pumpMessages (40);
                instance.editorBeingDeleted (editor.get());
                editor.reset();
            }
        }
    };
}

TEST (HostedEditor, OpensAtItsStoredScaleResizesAndSurvivesFiftyOpeningsDuringPlayback)
{
    juce::String error;
    auto instance = loadHostedPlugin (bundle, 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (48000.0, 256);

    {
        HostWindow first (*instance);
        ASSERT_NE (first.editor, nullptr);
        EXPECT_EQ (first.editor->getWidth(), 360);
        EXPECT_EQ (first.editor->getHeight(), 488);
        pumpMessages (300);

        EXPECT_GT (creamPixelsOnScreen (first.editor->getScreenBounds()), 1500) << "the plug-in drew its page";

        first.editor->setSize (540, 732);     // the user drags the host window bigger
        pumpMessages (100);
        EXPECT_EQ (first.editor->getWidth(), 540);
    }

    SessionThread session (*instance);

    for (int round = 0; round < 50; ++round)
    {
        HostWindow window (*instance);
        ASSERT_NE (window.editor, nullptr);

        // The plug-in stored the size the user left it at, and opens there again.
        EXPECT_EQ (window.editor->getWidth(), 540) << "round " << round;
        EXPECT_EQ (window.editor->getHeight(), 732) << "round " << round;

        if (round % 10 == 0)
        {
            window.editor->setSize (720, 976);
            pumpMessages (20);
            window.editor->setSize (540, 732);
        }

        pumpMessages (10);
    }

    EXPECT_GT (session.blocks(), 50);
    EXPECT_TRUE (session.allFinite());
}
