// Published program slots: two copies a slot, the count of publications pointing readers at one.
#include "core/engine/PublishedSlots.h"

#include <cstring>

PublishedSlots::PublishedSlots (int numSlotsToHold)
    : numSlots (juce::jmax (0, numSlotsToHold)),
      slots (new Slot[(size_t) juce::jmax (0, numSlotsToHold)])
{
    for (int s = 0; s < numSlots; ++s)
        for (auto& copy : slots[(size_t) s].copies)
            for (auto& word : copy)
                word.store (0, std::memory_order_relaxed);
}

void PublishedSlots::publish (int slot, const juce::uint8* image) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots) || image == nullptr)
        return;

    auto& s = slots[(size_t) slot];
    const auto next = s.publications.load (std::memory_order_relaxed) + 1;
    auto& copy = s.copies[next & 1];

    // A reader still in this copy from two publications ago sees the count move before it
    // sees these words, and copies again.
    std::atomic_thread_fence (std::memory_order_release);

    for (int w = 0; w < numWords; ++w)
    {
        juce::uint64 word = 0;

        for (int b = wordBytes; --b >= 0;)
            word = (word << 8) | image[w * wordBytes + b];

        copy[(size_t) w].store (word, std::memory_order_relaxed);
    }

    s.publications.store (next, std::memory_order_release);
}

void PublishedSlots::copy (int slot, juce::uint8* dest, size_t numBytes) const noexcept
{
    const auto count = juce::jmin (numBytes, (size_t) imageSize);

    if (dest == nullptr || count == 0)
        return;

    if (! juce::isPositiveAndBelow (slot, numSlots))
    {
        std::memset (dest, 0, count);
        return;
    }

    const auto& s = slots[(size_t) slot];
    std::array<juce::uint64, numWords> words;

    for (;;)
    {
        const auto publications = s.publications.load (std::memory_order_acquire);
        const auto& copy = s.copies[publications & 1];

        for (int w = 0; w < numWords; ++w)
            words[(size_t) w] = copy[(size_t) w].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (s.publications.load (std::memory_order_relaxed) == publications)
            break;
    }

    for (size_t i = 0; i < count; ++i)
        dest[i] = (juce::uint8) (words[i / wordBytes] >> (8 * (i % wordBytes)));
}
