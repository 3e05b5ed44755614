// The file code's test seams as the plug-ins link them: they do nothing.
#include "core/engine/FileTestSeams.h"

namespace FileTestSeams
{
void beforeReplace (const juce::File&) {}
void folderLockWaits (const juce::File&, int) {}
} // namespace FileTestSeams
