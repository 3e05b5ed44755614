// The shared edit buffer: spare images filled and swapped in, and copies that look again when the image changed.
#include "core/engine/EditBuffer.h"

#include <cstring>

namespace
{
constexpr int bitsOfByte (int position) noexcept      { return 8 * (position % 8); }
} // namespace

EditBuffer::EditBuffer()
{
    for (auto& image : images)
        for (auto& word : image)
            word.store (0, std::memory_order_relaxed);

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
            if (image == imageOf (inUse.load (std::memory_order_acquire))
                || claimed[(size_t) image].exchange (true, std::memory_order_acquire))
                continue;

            // Only its claimer makes an image the one in use, so once claimed and not in use
            // it stays spare until released.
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

    // A reader that still copies this image from when it was in use sees the change of the
    // image in use before it sees these words, and copies again.
    std::atomic_thread_fence (std::memory_order_release);

    for (int w = 0; w < numWords; ++w)
    {
        juce::uint64 word = 0;

        for (int b = wordBytes; --b >= 0;)
            word = (word << 8) | padded[(size_t) (w * wordBytes + b)];

        images[(size_t) image][(size_t) w].store (word, std::memory_order_relaxed);
    }
}

void EditBuffer::swapIn (const void* bytes, size_t numBytes) noexcept
{
    const int spare = claimSpare();
    fill (spare, bytes, numBytes);

    auto current = inUse.load (std::memory_order_relaxed);

    while (! inUse.compare_exchange_weak (current, next (current, spare), std::memory_order_acq_rel,
                                          std::memory_order_relaxed))
    {
    }

    release (spare);
    everSet.store (true, std::memory_order_release);
}

void EditBuffer::replaceUncounted (const void* image, size_t numBytes) noexcept
{
    swapIn (image, numBytes);
}

juce::uint32 EditBuffer::replace (const void* image, size_t numBytes) noexcept
{
    swapIn (image, numBytes);
    return revision.fetch_add (1, std::memory_order_acq_rel) + 1;
}

void EditBuffer::setBytes (int position, const juce::uint8* bytes, int count) noexcept
{
    if (bytes == nullptr || count <= 0 || position < 0 || position > size - count)
        return;

    const int spare = claimSpare();
    const int end = position + count;
    auto current = inUse.load (std::memory_order_acquire);

    // Copies the image in use with the bytes changed; when another writer swapped its image
    // in meanwhile, copies that one.
    for (;;)
    {
        std::atomic_thread_fence (std::memory_order_release);
        const auto& source = images[(size_t) imageOf (current)];

        for (int w = 0; w < numWords; ++w)
        {
            auto word = source[(size_t) w].load (std::memory_order_relaxed);

            for (int p = juce::jmax (position, w * wordBytes); p < juce::jmin (end, (w + 1) * wordBytes); ++p)
                word = (word & ~((juce::uint64) 0xff << bitsOfByte (p)))
                     | ((juce::uint64) bytes[p - position] << bitsOfByte (p));

            images[(size_t) spare][(size_t) w].store (word, std::memory_order_relaxed);
        }

        if (inUse.compare_exchange_strong (current, next (current, spare), std::memory_order_acq_rel,
                                           std::memory_order_acquire))
            break;
    }

    release (spare);
    everSet.store (true, std::memory_order_release);
}

juce::uint8 EditBuffer::getByte (int position) const noexcept
{
    if (! juce::isPositiveAndBelow (position, size))
        return 0;

    for (;;)
    {
        const auto current = inUse.load (std::memory_order_acquire);
        const auto word = images[(size_t) imageOf (current)][(size_t) (position / wordBytes)].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);

        if (inUse.load (std::memory_order_relaxed) == current)
            return (juce::uint8) (word >> bitsOfByte (position));
    }
}

void EditBuffer::copyTo (juce::uint8* dest, size_t numBytes) const noexcept
{
    const auto count = juce::jmin (numBytes, (size_t) size);

    if (dest == nullptr || count == 0)
        return;

    std::array<juce::uint64, numWords> words;

    for (;;)
    {
        const auto current = inUse.load (std::memory_order_acquire);
        const auto& image = images[(size_t) imageOf (current)];

        for (int w = 0; w < numWords; ++w)
            words[(size_t) w] = image[(size_t) w].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (inUse.load (std::memory_order_relaxed) == current)
            break;
    }

    for (size_t i = 0; i < count; ++i)
        dest[i] = (juce::uint8) (words[i / wordBytes] >> bitsOfByte ((int) i));
}
