#include "tests/realinput/RealInputSession.h"

#include "tests/realinput/ScreenGrab.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <cmath>

namespace
{
    const juce::File bundle { VANTARO_VST3_BUNDLE };
    const juce::File pictureRoot { VANTARO_REALINPUT_PICTURES };

    const juce::Point<int> pointerRestingPlace { 4, 4 };   // off the window, which sits at 40, 40
}

RealInputSession::RealInputSession (float scale, const juce::String& pictureFolderName,
                                    const std::function<void (const juce::File&)>& seed)
    : root (createFreshTestFolder ("realinput-")),
      presets (root.getChildFile ("presets")),
      data (root.getChildFile ("data")),
      home (root.getChildFile ("home")),
      pictureFolder (pictureRoot.getChildFile (pictureFolderName)),
      input ([] (int ms) { HostedEditorWindow::pumpMessages (ms); })
{
    for (const auto& folder : { presets, data, home })
        folder.createDirectory();

    pictureFolder.deleteRecursively();

    // Everything the plug-in writes lands in this session's folders: presets and settings, the trash, the home.
    setVariable ("VANTARO_PRESET_DIR", presets.getFullPathName());
    setVariable ("XDG_DATA_HOME", data.getFullPathName());
    setVariable ("HOME", home.getFullPathName());
    setVariable ("PATH", juce::SystemStats::getEnvironmentVariable ("PATH", {}));

    // These sessions drive the editor, not the factory bank: the folder starts as a user's who removed the
    // bank, holding only what the plug-in and the seed put there.
    markFactoryBankOffered();

    if (seed)
        seed (presets);

    hosted = std::make_unique<HostedEditorWindow> (bundle, scale);
    park();
}

RealInputSession::~RealInputSession()
{
    hosted.reset();

    for (int i = savedVariables.size(); --i >= 0;)
        setTestEnvironmentVariable (savedVariables[i], savedValues[i]);

    root.deleteRecursively();
}

void RealInputSession::setVariable (const juce::String& name, const juce::String& value)
{
    savedVariables.add (name);
    savedValues.add (juce::SystemStats::getEnvironmentVariable (name, {}));
    setTestEnvironmentVariable (name, value);
}

void RealInputSession::click (juce::Rectangle<float> control, XTestInput::Button button)
{
    click (control.getCentre(), button);
}

void RealInputSession::click (juce::Point<float> point, XTestInput::Button button)
{
    const auto p = hosted->toScreen (point);
    input.click (p.x, p.y, button);
}

void RealInputSession::doubleClick (juce::Rectangle<float> control)
{
    const auto p = hosted->toScreen (control.getCentre());
    input.doubleClick (p.x, p.y);
}

void RealInputSession::drag (juce::Point<float> from, juce::Point<float> to)
{
    const auto a = hosted->toScreen (from), b = hosted->toScreen (to);
    input.drag (a.x, a.y, b.x, b.y);
}

void RealInputSession::park()
{
    input.moveTo (pointerRestingPlace.x, pointerRestingPlace.y);
    HostedEditorWindow::pumpMessages (60);
}

void RealInputSession::showPage (Page page)
{
    using namespace ControlMap;
    const juce::Rectangle<float> icons[] = { logo, modulationIcon, presetsIcon, settingsIcon };
    click (icons[(int) page]);
    park();
}

bool RealInputSession::isShowing (Page page)
{
    // The header draws its own page's icon at full opacity and the others at half: count the pixels brighter
    // than half-opacity cream could be.
    using namespace ControlMap;
    const juce::Rectangle<float> icons[] = { logo, modulationIcon, presetsIcon, settingsIcon };
    const auto image = picture();
    int brightest = -1, brightestCount = 0;

    for (int i = 0; i < 4; ++i)
    {
        int count = 0;
        const auto area = inPicture (icons[i]).getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getRed() > 0xc0 ? 1 : 0;

        if (count > brightestCount)
        {
            brightest = i;
            brightestCount = count;
        }
    }

    return brightest == (int) page;
}

juce::Point<float> RealInputSession::onTrack (juce::Rectangle<float> slider, double proportion)
{
    // The thumb travels along the framework's track, which stops short of the slider's ends by the thumb's radius
    // (half the height, at most 12 logical pixels): a proportion of the whole slider would miss it on the taller
    // popup tracks.
    const auto track = slider.reduced (juce::jmin (12.0f, std::floor (slider.getHeight() * 0.5f)), 0.0f);
    return { track.getX() + (float) proportion * track.getWidth(), slider.getCentreY() };
}

juce::var RealInputSession::stateProperty (const juce::Identifier& childType, const juce::Identifier& name)
{
    const auto state = hosted->readState();
    return (childType.isValid() ? state.getChildWithName (childType) : state).getProperty (name);
}

juce::var RealInputSession::settingsValue (const juce::String& key) const
{
    const auto xml = juce::XmlDocument::parse (presets.getChildFile ("Vantaro.settings"));

    if (xml == nullptr)
        return {};

    for (const auto* value : xml->getChildIterator())
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");

    return {};
}

juce::StringArray RealInputSession::presetFileNames() const
{
    juce::StringArray names;

    for (const auto& file : presets.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (file.getFileName() != "Vantaro.settings")
            names.add (file.getFileName());

    names.sort (false);
    return names;
}

juce::Image RealInputSession::picture (const juce::String& step)
{
    HostedEditorWindow::pumpMessages (60);
    auto image = ScreenGrab::grab (hosted->getScreenBounds());

    if (step.isNotEmpty())
        ScreenGrab::save (image, pictureFolder.getChildFile (juce::String (++pictureCount).paddedLeft ('0', 2) + " "
                                                             + step + ".png"));

    return image;
}

juce::Rectangle<int> RealInputSession::inPicture (juce::Rectangle<float> logical)
{
    const auto scale = hosted->getScale();
    return (logical * scale).getSmallestIntegerContainer();
}
