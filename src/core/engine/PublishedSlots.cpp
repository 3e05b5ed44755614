// Published program slots: two copies a slot, the count of publications pointing readers at one.
#include "core/engine/PublishedSlots.h"

#include <cstring>

PublishedSlots::PublishedSlots (int numSlotsToHold, ImageStepHook hookForTests)
    : hook (std::move (hookForTests)),
      numSlots (juce::jmax (0, numSlotsToHold)),
      slots (new Slot[(size_t) juce::jmax (0, numSlotsToHold)])
{
}

void PublishedSlots::publish (int slot, const juce::uint8* image) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots) || image == nullptr)
        return;

    auto& s = slots[(size_t) slot];
    const auto next = s.publications.load (std::memory_order_relaxed) + 1;

    // A reader still in the copy written now, from two publications ago, who loads any of
    // these words (each a release store after the count of the last publication) sees that
    // count too, and copies again.
    s.copies[next & 1].store (AtomicImage::pack (image), hook);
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
    const auto words = AtomicImage::readSettled (s.publications, [&s] (juce::uint32 publications)
    {
        return s.copies[publications & 1].load();
    }, hook);

    AtomicImage::unpack (words, dest, count);
}
