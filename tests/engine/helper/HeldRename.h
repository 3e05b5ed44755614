// A writer held up just before its rename, as a preempted process is: the file writer's hook
// in a helper process waits there until the test lets it go, with marker files between them.
#pragma once

#include "core/engine/writeBlockToFile.h"

namespace HeldRename
{
/** How long either side waits for the other before it gives up (a hang guard only). */
constexpr int maxWaitMs = 60000;

/** "held" appears in the signal folder once the writer waits before its rename; the test
    makes "released" to let it go on.
*/
inline juce::File heldMarker (const juce::File& signals)       { return signals.getChildFile ("held"); }
inline juce::File releaseMarker (const juce::File& signals)    { return signals.getChildFile ("released"); }

/** Waits until the file is there; false when it does not come within maxWaitMs. */
inline bool waitForFile (const juce::File& file)
{
    for (int waited = 0; waited < maxWaitMs; ++waited)
    {
        if (file.exists())
            return true;

        juce::Thread::sleep (1);
    }

    return file.exists();
}

/** Writer side: the first rename over a file named fileName (anywhere) signals that it is
    held and waits to be released; every rename waits delayMs first (to widen the window in
    which another writer may come between a read and a rename).
*/
inline void install (const juce::String& fileName, const juce::File& signals, int delayMs = 0)
{
    auto held = std::make_shared<bool> (false);

    setBeforeReplaceHook ([fileName, signals, delayMs, held] (const juce::File& target)
    {
        if (delayMs > 0)
            juce::Thread::sleep (delayMs);

        if (fileName.isEmpty() || target.getFileName() != fileName || *held)
            return;

        *held = true;
        heldMarker (signals).create();
        waitForFile (releaseMarker (signals));
    });
}

/** Test side: waits until the writer is held. */
inline bool waitUntilHeld (const juce::File& signals)     { return waitForFile (heldMarker (signals)); }

/** Test side: lets the writer go on. */
inline void release (const juce::File& signals)            { releaseMarker (signals).create(); }
} // namespace HeldRename
