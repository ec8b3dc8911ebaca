// Deleting moves a file into the desktop's trash the way freedesktop.org desktops keep it (a files folder and an
// info entry), so that the desktop's trash can show it and put it back where it was.

#include "platform/Platform.h"
#include "tests/support/JuceTestPrinters.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TemporaryPresetFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <regex>

namespace
{
    // Gives each test a data home for the trash and a separate source folder, so that moves are
    // seen from both ends.
    class Trash : public ::testing::Test
    {
    protected:
        ScopedDataHome dataHome;
        juce::File work = createFreshTestFolder ("trash-source-");

        // Removes whatever a test left behind, such as files whose move was refused.
        void TearDown() override { work.deleteRecursively(); }

        // A file in a folder whose name needs escaping in the info entry (a space, a non-ASCII letter).
        juce::File makeFile (const juce::String& content)
        {
            // The path is the same on each call, so a second file made after the first was moved
            // has the same name and collides with it in the trash.
            const auto folder = work.getChildFile (juce::String (juce::CharPointer_UTF8 ("sub folder \xc3\xbc")));
            folder.createDirectory();
            const auto file = folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("Glass \xc3\xbc.vantaro")));
            // An EXPECT, since the fatal ASSERT form cannot be used in a function that returns a
            // value.
            EXPECT_TRUE (file.replaceWithText (content));
            return file;
        }

        // Builds the path only and does not look whether anything is there, so a test can also use
        // it to show that a file is absent or to put one there.
        juce::File trashed (const juce::String& name) const { return dataHome.trash().getChildFile ("files").getChildFile (name); }
        juce::File infoOf (const juce::String& name) const { return dataHome.trash().getChildFile ("info").getChildFile (name + ".trashinfo"); }

        // Returns only the permission bits, without the file type, so a private folder gives 0700.
        // A failed stat gives -1, which equals no mode.
        static int modeOf (const juce::File& f)
        {
            struct stat info {};
            return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
        }
    };

    // Returns the text after the first "=" of the first line with this key, so further "=" signs
    // in the value survive. A missing key gives an empty string.
    juce::String valueOf (const juce::StringArray& lines, const juce::String& key)
    {
        for (const auto& line : lines)
            if (line.startsWith (key + "="))
                return line.fromFirstOccurrenceOf ("=", false, false);

        return {};
    }
}

TEST_F (Trash, AnEntryTellsTheDesktopWhereTheFileCameFromAndWhen)
{
    const auto file = makeFile ("one");
    const auto original = file.getFullPathName();
    // Taken before the move, so the entry's time can only be the same or slightly later.
    const auto before = std::time (nullptr);

    ASSERT_TRUE (platform::moveToTrash (file).wasOk());

    // The File object keeps its old path after the move, so the name can still be read from it.
    const auto name = file.getFileName();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trashed (name).loadFileAsString(), "one");

    juce::StringArray lines;
    lines.addLines (infoOf (name).loadFileAsString());
    ASSERT_GE (lines.size(), 3) << infoOf (name).loadFileAsString();
    EXPECT_EQ (lines[0], "[Trash Info]");

    // The path is absolute and escaped as in URLs: plain ASCII only, decoding back to the original bytes.
    const auto path = valueOf (lines, "Path");
    EXPECT_TRUE (path.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_.!~*'()%")) << path;
    // The space becomes %20, and the letter's two UTF-8 bytes, C3 and BC, are escaped one by one.
    EXPECT_TRUE (path.contains ("%20") && path.contains ("%C3%BC")) << path;
    EXPECT_EQ (juce::URL::removeEscapeChars (path), original);

    // Local time, to the second, without a zone.
    const auto date = valueOf (lines, "DeletionDate").toStdString();
    ASSERT_TRUE (std::regex_match (date, std::regex (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})"))) << date;
    std::tm parsed {};
    ASSERT_NE (::strptime (date.c_str(), "%Y-%m-%dT%H:%M:%S", &parsed), nullptr);
    // -1 lets mktime find out whether daylight saving applies. With the 0 from the initialiser, a
    // summer date would come out an hour off and miss the five seconds allowed below.
    parsed.tm_isdst = -1;
    EXPECT_NEAR ((double) std::mktime (&parsed), (double) before, 5.0) << date;

    // The trash is the user's alone.
    for (const auto& folder : { dataHome.trash(), dataHome.trash().getChildFile ("files"), dataHome.trash().getChildFile ("info") })
        EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName();
}

TEST_F (Trash, ANameTakenInTheTrashGivesTheNextOneItsOwnNameAndEntry)
{
    // Takes the name through "one", "two" and "four" in turn, each made at the path the last move
    // left free.
    const auto first = makeFile ("one");
    const auto name = first.getFileName();
    ASSERT_TRUE (platform::moveToTrash (first).wasOk());

    const auto second = makeFile ("two");
    ASSERT_TRUE (platform::moveToTrash (second).wasOk());

    const auto stem = second.getFileNameWithoutExtension();
    EXPECT_EQ (trashed (name).loadFileAsString(), "one");
    // The number goes between stem and extension, so the file keeps its type.
    EXPECT_EQ (trashed (stem + ".2.vantaro").loadFileAsString(), "two");
    EXPECT_TRUE (infoOf (stem + ".2.vantaro").loadFileAsString().contains ("Path=")) << "every trashed file has its entry";

    // A file left in the trash without an entry keeps its name too.
    ASSERT_TRUE (trashed (stem + ".3.vantaro").replaceWithText ("stray"));
    // The plain name and .2 are taken by earlier moves and .3 by the stray file alone, so the
    // first free number is 4.
    ASSERT_TRUE (platform::moveToTrash (makeFile ("four")).wasOk());
    EXPECT_EQ (trashed (stem + ".3.vantaro").loadFileAsString(), "stray");
    // Passing over .3 must leave no entry behind, as it would describe a file that was never
    // trashed under that name.
    EXPECT_FALSE (infoOf (stem + ".3.vantaro").exists());
    EXPECT_EQ (trashed (stem + ".4.vantaro").loadFileAsString(), "four");
    EXPECT_TRUE (infoOf (stem + ".4.vantaro").existsAsFile());
}

TEST_F (Trash, TheDataHomeDecidesWhereTheTrashIsAndAnUnusableOneMovesNothing)
{
    using Environment = ScopedDataHome;
    // arrange spoils the environment before the move. trashFolder is called only when moved is
    // true, so the refused cases leave it empty; calling an empty std::function would throw.
    struct Case
    {
        const char* what;
        std::function<void (const Environment&)> arrange;
        bool moved;
        std::function<juce::File (const Environment&)> trashFolder;
    };

    // The first case falls back to .local/share below HOME. The second has neither variable
    // usable, and in the third no folder can be made because a file is in its place.
    const Case cases[] = {
        { "a relative XDG_DATA_HOME is ignored for HOME's",
          [] (const Environment&) { setTestEnvironmentVariable ("XDG_DATA_HOME", "relative/data"); }, true,
          [] (const Environment& e) { return e.home().getChildFile (".local/share/Trash"); } },
        { "no data home and a relative HOME",
          [] (const Environment&) { unsetTestEnvironmentVariable ("XDG_DATA_HOME"); setTestEnvironmentVariable ("HOME", "relative"); },
          false, {} },
        { "the data home is a file",
          [] (const Environment& e) { e.folder().deleteRecursively(); e.folder().replaceWithText ("x"); }, false, {} },
    };

    for (const auto& c : cases)
    {
        const auto file = makeFile ("content");
        // Made new for each case and before arrange, which changes what it has set up.
        const Environment environment;
        c.arrange (environment);

        const auto result = platform::moveToTrash (file);
        EXPECT_EQ (result.wasOk(), c.moved) << c.what << ": " << result.getErrorMessage();
        // A refused move has to leave the file where it was, not only report failure.
        EXPECT_EQ (file.existsAsFile(), ! c.moved) << c.what;

        if (c.moved)
        {
            const auto trash = c.trashFolder (environment);
            EXPECT_TRUE (trash.getChildFile ("files").getChildFile (file.getFileName()).existsAsFile()) << c.what;
            EXPECT_TRUE (trash.getChildFile ("info").getChildFile (file.getFileName() + ".trashinfo").existsAsFile()) << c.what;
        }
        else
        {
            EXPECT_TRUE (result.getErrorMessage().isNotEmpty()) << c.what;
        }

        // A refused case leaves its file in the source folder, so it is removed before the next
        // one is made.
        file.deleteFile();
    }
}

TEST_F (Trash, AFileOnAnotherDeviceThanTheTrashStaysWhereItIs)
{
    // /dev/shm is a memory file system on Linux; the test's folders are on disk.
    const auto memory = juce::File ("/dev/shm").getNonexistentChildFile ("vantaro-trash-", {}, false);

    struct stat disk {}, shm {};
    // The conditions are tried in order, so stat runs on the new folder only once it exists. Equal
    // device numbers mean that a move between the two would not cross devices.
    if (! memory.createDirectory() || ::stat (work.getFullPathName().toRawUTF8(), &disk) != 0
        || ::stat (memory.getFullPathName().toRawUTF8(), &shm) != 0 || disk.st_dev == shm.st_dev)
    {
        // Cleaned up first, because GTEST_SKIP returns from the test at once.
        memory.deleteRecursively();
        GTEST_SKIP() << "no second device to try";
    }

    // Puts the trash on the memory file system while the source file stays on disk.
    setTestEnvironmentVariable ("XDG_DATA_HOME", memory.getFullPathName());
    const auto file = makeFile ("content");
    const auto result = platform::moveToTrash (file);
    // The result already holds the message, so the folder can go before the checks, whatever they
    // find.
    memory.deleteRecursively();

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("another drive")) << result.getErrorMessage();
    // The content is read as well, so a file that was emptied or only partly moved would fail too.
    EXPECT_EQ (file.loadFileAsString(), "content");
}

#endif
