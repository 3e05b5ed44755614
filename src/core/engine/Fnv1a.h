// The FNV-1a checksum that the files of kept changes carry over their bytes.
#pragma once

#include <juce_core/juce_core.h>

/** FNV-1a of `size` bytes: any one byte changed changes it, wherever it is. */
inline juce::uint32 fnv1a (const void* data, size_t size) noexcept
{
    juce::uint32 hash = 2166136261u;

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const juce::uint8*> (data)[i]) * 16777619u;

    return hash;
}
