// The standalone application: the framework's standalone window (our editor, its audio settings, the state
// kept between runs), with one addition. The framework starts without an audio device and stays silent, giving
// no reason; here the window's title says that no device is open and where to choose one, and it goes back to
// the plain name as soon as a device opens.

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

            // An open audio settings dialog owns itself: it is dismissed first, and the quit tried again once it
            // has gone, so nothing outlives the application.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, []
                {
                    if (auto* application = juce::JUCEApplicationBase::getInstance())
                        application->systemRequestedQuit();
                });
                return;
            }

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
