#include "presets/AtomicFileWrite.h"

bool writeFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    const auto folder = target.getParentDirectory();
    const auto stem = target.getFileName() + "."
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + "-";
    const auto temporary = folder.getNonexistentChildFile (stem, ".tmp", false);

    bool written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            written = write (out);
            out.flush(); // forces an fsync on POSIX, so the rename never publishes unwritten blocks
            written = written && out.getStatus().wasOk();
        }
    }

    // replaceFileIn renames over an existing target in one step (rename(2), ReplaceFile on Windows).
    if (written && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
