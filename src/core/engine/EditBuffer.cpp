// The shared edit buffer: spare images filled and swapped in, and copies that look again when the image changed.
#include "core/engine/EditBuffer.h"

#include <cstring>

EditBuffer::EditBuffer (ImageStepHook hookForTests)
    : hook (std::move (hookForTests))
{
    for (auto& flag : claimed)
        flag.store (false, std::memory_order_relaxed);
}

int EditBuffer::claimSpare() noexcept
{
    // There are more images than threads that write at once, so one is always spare; the
    // loop only goes round again while other writers hold them all.
    for (;;)
    {
        for (int image = 0; image < numImages; ++image)
        {
            if (image == imageOf (inUse.load (std::memory_order_acquire)))
                continue;

            passStep (hook, ImageStep::spareSeen);

            if (claimed[(size_t) image].exchange (true, std::memory_order_acquire))
                continue;

            // Its last claimer may have made it the one in use since the look above. Only its
            // claimer makes an image the one in use, so once claimed and not in use it stays
            // spare until released. The claim sees what that claimer did before it let go, so
            // this look finds the image in use then or a later one: a reader still copying
            // this image from when it was in use, who loads any word of the coming fill, sees
            // that change as well, and copies again.
            if (image != imageOf (inUse.load (std::memory_order_acquire)))
                return image;

            release (image);
        }
    }
}

void EditBuffer::fill (int image, const void* bytes, size_t numBytes) noexcept
{
    std::array<juce::uint8, size> padded {};

    if (bytes != nullptr && numBytes > 0)
        std::memcpy (padded.data(), bytes, juce::jmin (numBytes, (size_t) size));

    images[(size_t) image].store (AtomicImage::pack (padded.data()), hook);
}

juce::uint64 EditBuffer::swapIn (const void* bytes, size_t numBytes, bool replacement) noexcept
{
    const int spare = claimSpare();
    fill (spare, bytes, numBytes);

    auto current = inUse.load (std::memory_order_relaxed);

    while (! inUse.compare_exchange_weak (current, next (current, spare, replacement), std::memory_order_acq_rel,
                                          std::memory_order_relaxed))
    {
    }

    release (spare);
    everSet.store (true, std::memory_order_release);
    return next (current, spare, replacement);
}

void EditBuffer::replaceUncounted (const void* image, size_t numBytes) noexcept
{
    swapIn (image, numBytes, false);
}

juce::uint32 EditBuffer::replace (const void* image, size_t numBytes) noexcept
{
    return revisionOf (swapIn (image, numBytes, true));
}

template <typename Accept>
bool EditBuffer::setBytesWhile (int position, const juce::uint8* bytes, int count, Accept accept) noexcept
{
    if (bytes == nullptr || count <= 0 || position < 0 || position > size - count)
        return true;

    auto current = inUse.load (std::memory_order_acquire);

    if (! accept (current))
        return false;

    const int spare = claimSpare();
    const int end = position + count;
    bool taken = false;

    // Copies the image in use with the bytes changed; when another writer swapped its image
    // in meanwhile, copies that one (unless it is one this write no longer accepts).
    while (accept (current))
    {
        auto words = images[(size_t) imageOf (current)].load();

        for (int p = position; p < end; ++p)
            AtomicImage::setByte (words, p, bytes[p - position]);

        images[(size_t) spare].store (words, hook);
        passStep (hook, ImageStep::changeCopied);

        if (inUse.compare_exchange_strong (current, next (current, spare, false), std::memory_order_acq_rel,
                                           std::memory_order_acquire))
        {
            taken = true;
            break;
        }
    }

    release (spare);

    if (taken)
        everSet.store (true, std::memory_order_release);

    return taken;
}

void EditBuffer::setBytes (int position, const juce::uint8* bytes, int count) noexcept
{
    setBytesWhile (position, bytes, count, [] (juce::uint64) { return true; });
}

bool EditBuffer::setByteIfRevision (int position, juce::uint8 value, juce::uint32 expectedRevision) noexcept
{
    return setBytesWhile (position, &value, 1, [expectedRevision] (juce::uint64 current)
    {
        return revisionOf (current) == (expectedRevision & revisionMask);
    });
}

EditBuffer::RevisedByte EditBuffer::getRevisedByte (int position) const noexcept
{
    return AtomicImage::readSettled (inUse, [this, position] (juce::uint64 current)
    {
        const auto value = juce::isPositiveAndBelow (position, size) ? images[(size_t) imageOf (current)].loadByte (position)
                                                                      : (juce::uint8) 0;
        return RevisedByte { value, revisionOf (current) };
    }, hook);
}

juce::uint8 EditBuffer::getByte (int position) const noexcept
{
    if (! juce::isPositiveAndBelow (position, size))
        return 0;

    return AtomicImage::readSettled (inUse, [this, position] (juce::uint64 current)
    {
        return images[(size_t) imageOf (current)].loadByte (position);
    }, hook);
}

void EditBuffer::copyTo (juce::uint8* dest, size_t numBytes) const noexcept
{
    const auto count = juce::jmin (numBytes, (size_t) size);

    if (dest == nullptr || count == 0)
        return;

    const auto words = AtomicImage::readSettled (inUse, [this] (juce::uint64 current)
    {
        return images[(size_t) imageOf (current)].load();
    }, hook);

    AtomicImage::unpack (words, dest, count);
}
