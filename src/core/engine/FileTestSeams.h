// The points in the file code where a test steps in: plain calls, chosen when a program links.
#pragma once

#include <juce_core/juce_core.h>

/** Where the file code lets a test step in: to stand in for another writer held up at that
    very moment, or to learn that a folder lock waits. The engine calls these functions; what
    they do is chosen when a program is linked. The engine's link interface brings the ones that
    do nothing (velkor_file_seams, src/core/engine/seams), which is all the plug-ins, the tools
    and the benchmark get; the test programs link the settable ones (tests/seams/FileTestHooks.h)
    in objects of their own, which the linker takes before it looks into that library. So no
    hook, setter or lock of them ships in a bundle, and the engine is compiled once for all.
    Any thread.
*/
namespace FileTestSeams
{
/** After writeWholeFile's new file is on the disk, before it checks the target and renames;
    and before moveFileAside checks a file and renames it aside.
*/
void beforeReplace (const juce::File& target);

/** Once by a folder lock that finds the folder held and is about to wait for it, at most
    maxWaitMs.
*/
void folderLockWaits (const juce::File& folder, int maxWaitMs);
} // namespace FileTestSeams
