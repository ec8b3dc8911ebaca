#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Writes a file so that it is either fully replaced or left exactly as it was, even if the process dies
// mid-write: the content goes to a temporary sibling first, is flushed to disk, and is then renamed over the
// target in one step. The temporary's name ends in ".tmp", so a leftover from a crash never matches the
// preset or settings wildcards. `write` returns false to abandon the write.
// Returns true when the target now holds the new content.
bool writeFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
