#include "presets/AtomicFileWrite.h"

bool writeFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    // The temporary is named explicitly: the framework's default name keeps the target's extension, and a
    // leftover "x_temp1234.vantaro" would be listed as a preset after a crash.
    const auto stem = target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + "-";
    const juce::TemporaryFile temporary (target, target.getParentDirectory().getNonexistentChildFile (stem, ".tmp", false));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! write (out))
            return false;

        out.flush(); // forces an fsync on POSIX, so the rename never publishes unwritten blocks

        if (out.getStatus().failed())
            return false;

        // A write cut short (a full disk, a file size limit) is no error to the stream: the system takes what fits
        // and says how much. Only a file holding every byte written may replace the target.
        if (temporary.getFile().getSize() != out.getPosition())
            return false;
    }

    // Renames over the target in one step (rename(2), ReplaceFile on Windows), retrying briefly while another
    // program holds the target open. The temporary is deleted when this returns, whatever happened.
    return temporary.overwriteTargetFileWithTemporary();
}
