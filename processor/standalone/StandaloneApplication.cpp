// The standalone application: the framework's standalone window (our editor, its audio settings, state kept
// between runs), with one addition: when no audio device could be opened, the window's title says so. A
// computer without a sound card, or with the card taken by another program, then still starts the application,
// and the user sees why nothing is heard and where to choose a device.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    class StandaloneApplication final : public juce::JUCEApplication,
                                        private juce::ChangeListener
    {
    public:
        StandaloneApplication()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.folderName = "~/.config";
            appProperties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override    { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override          { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                appProperties.getUserSettings(), false);

            window->getDeviceManager().addChangeListener (this);
            showDeviceState();
            window->setVisible (true);
        }

        void shutdown() override
        {
            if (window != nullptr)
                window->getDeviceManager().removeChangeListener (this);

            window = nullptr;
            appProperties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();

            quit();
        }

    private:
        // The device manager tells us whenever a device opens, closes or is changed in the audio settings.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { showDeviceState(); }

        void showDeviceState()
        {
            const bool hasDevice = window->getDeviceManager().getCurrentAudioDevice() != nullptr;
            window->setName (hasDevice ? getApplicationName()
                                       : getApplicationName() + noDeviceNotice);
        }

        static constexpr const char* noDeviceNotice = " - no audio device: choose one under Options";

        juce::ApplicationProperties appProperties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApplication)
