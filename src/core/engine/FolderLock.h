// A lock on a folder that instances take in turn while they merge their changes into its files.
#pragma once

#include <juce_core/juce_core.h>

/** Holds an advisory lock on a folder while it lives, so that instances of the plug-in (in
    one process or in several) that read a shared file, put their changes into it and write
    it back do so one after the other.

    Another holder is waited for at most maxWaitMs; after that, or when the folder cannot be
    opened (it may not exist yet), the work goes on without the lock rather than hold up the
    host. Message thread (it may wait).
*/
class ScopedFolderLock
{
public:
    static constexpr int defaultMaxWaitMs = 2000;

    explicit ScopedFolderLock (const juce::File& folder, int maxWaitMs = defaultMaxWaitMs);
    ~ScopedFolderLock();

    bool isLocked() const noexcept      { return locked; }

private:
    int fd = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFolderLock)
};
