// The built bundle carries the pictures hosts show in their plug-in browsers, named by the audio module class ID
// the module's factory reports, as the SDK spells class IDs.

#include "tests/support/EditorPixels.h"
#include "tools/hostkit/FactoryReader.h"
#include "tools/hostkit/ModuleLocation.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
    // Both the class ID and the pictures are taken from this one bundle, so the names compared
    // below belong to the same build.
    const juce::File bundle { VANTARO_VST3_BUNDLE };

    // Gives the ID as hex digits without spaces, or an empty string once a failure is recorded.
    // ADD_FAILURE is used because gtest's ASSERT macros cannot leave a function that returns a
    // value.
    juce::String audioModuleClassId()
    {
        juce::String error;
        const auto factory = readModuleFactory (findModuleBinary (bundle), error);

        if (! factory.has_value())
        {
            ADD_FAILURE() << error;
            return {};
        }

        for (const auto& c : factory->classes)
            if (c.category == "Audio Module Class")
                return c.classIdText().removeCharacters (" ");

        ADD_FAILURE() << "the factory has no audio module class";
        return {};
    }
}

TEST (BundleSnapshots, ShowTheFxPageAtOneAndTwiceTheEditorsSizeUnderTheAudioModuleClassId)
{
    const auto classId = audioModuleClassId();
    // Stops an empty ID from a failed lookup before file names are built from it.
    ASSERT_EQ (classId.length(), 32);

    const struct { const char* suffix; int width, height; } expected[] = {
        { "_snapshot.png",      360, 488 },
        { "_snapshot_2.0x.png", 720, 976 },
    };

    const auto folder = bundle.getChildFile ("Contents/Resources/Snapshots");
    juce::StringArray expectedNames, foundNames;

    // Subfolders are listed too, so a stray one fails the comparison at the end.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        foundNames.add (file.getFileName());

    for (const auto& e : expected)
    {
        const auto file = folder.getChildFile (classId + e.suffix);
        expectedNames.add (file.getFileName());
        SCOPED_TRACE (file.getFullPathName().toStdString());

        juce::FileInputStream stream (file);
        ASSERT_TRUE (stream.openedOk());

        juce::PNGImageFormat png;
        ASSERT_TRUE (png.canUnderstand (stream)) << "not a PNG";
        // canUnderstand has already read the first bytes, and the decoder must start at the PNG
        // signature.
        stream.setPosition (0);
        const auto image = png.decodeImage (stream);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto pixels = EditorPixels::count (image.getWidth(), image.getHeight(),
                                                 [&] (int x, int y) { return data.getPixelColour (x, y).getARGB(); });
        // The two fractions guard against opposite failures: a picture of something else lacks the
        // background, an empty editor lacks the foreground.
        EXPECT_GT (pixels.backgroundFraction, 0.5) << "the editor's background fills most of the picture";
        EXPECT_GT (pixels.foregroundFraction, EditorPixels::minimumForegroundFraction) << "text and controls are drawn";
    }

    // Anything else in the folder (an old class ID, another scale) would be shown by hosts too.
    expectedNames.sort (false);
    // A folder listing comes in no promised order, so both lists are sorted alike before they are
    // joined and compared.
    foundNames.sort (false);
    EXPECT_EQ (foundNames.joinIntoString (", "), expectedNames.joinIntoString (", "));
}
