// The test programs' side of the file code's test seams (FileTestSeams.h): hooks a test sets.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What FileTestSeams::beforeReplace runs: a stand-in for a writer that is held up (preempted)
    just before it replaces or moves aside `target`.
*/
using BeforeReplaceHook = std::function<void (const juce::File& target)>;

/** What FileTestSeams::folderLockWaits runs: tests use it to know that a waiter waits, and for
    how long it may.
*/
using FolderLockWaitHook = std::function<void (const juce::File& folder, int maxWaitMs)>;

/** Set at any time, from any thread, and cleared with nullptr: a thread that passes the point
    runs the hook that was set as it passed, without any lock held, so a hook may wait for
    other threads that pass the point.
*/
void setBeforeReplaceHook (BeforeReplaceHook hook);
void setFolderLockWaitHook (FolderLockWaitHook hook);
