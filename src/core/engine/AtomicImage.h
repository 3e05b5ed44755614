// A program image held in atomic words, which threads write and copy without a data race.
#pragma once

#include "model/ProgramImage.h"

#include <array>
#include <atomic>

/** One program image as 64-bit atomic words, eight bytes to a word with the first byte
    lowest, so that one thread may fill it while another copies it. Each access is relaxed:
    its owner's counter and fences say which copy is whole (copySettled re-reads until that
    counter holds still).
*/
class AtomicImage
{
public:
    static constexpr int size = ProgramImage::size;
    static constexpr int wordBytes = 8;
    static constexpr int numWords = size / wordBytes;
    static_assert (size % wordBytes == 0, "an image fills its words");

    /** The words as plain values, to be changed or unpacked. */
    using Words = std::array<juce::uint64, numWords>;

    AtomicImage() noexcept
    {
        for (auto& word : words)
            word.store (0, std::memory_order_relaxed);
    }

    /** Packs `size` bytes into the words. */
    void store (const juce::uint8* image) noexcept
    {
        for (int w = 0; w < numWords; ++w)
        {
            juce::uint64 word = 0;

            for (int b = wordBytes; --b >= 0;)
                word = (word << 8) | image[w * wordBytes + b];

            words[(size_t) w].store (word, std::memory_order_relaxed);
        }
    }

    void store (const Words& values) noexcept
    {
        for (int w = 0; w < numWords; ++w)
            words[(size_t) w].store (values[(size_t) w], std::memory_order_relaxed);
    }

    Words load() const noexcept
    {
        Words values;

        for (int w = 0; w < numWords; ++w)
            values[(size_t) w] = words[(size_t) w].load (std::memory_order_relaxed);

        return values;
    }

    /** One byte, from the one word that holds it; position must be inside the image. */
    juce::uint8 loadByte (int position) const noexcept
    {
        return byteOf (words[(size_t) (position / wordBytes)].load (std::memory_order_relaxed), position);
    }

    /** The words of the image that `imageFor (counter's value)` names, copied again until
        the counter holds the same value after the copy as before it.
    */
    template <typename Counter, typename ImageFor>
    static Words copySettled (const std::atomic<Counter>& counter, ImageFor&& imageFor) noexcept
    {
        for (;;)
        {
            const auto seen = counter.load (std::memory_order_acquire);
            const auto values = static_cast<const AtomicImage&> (imageFor (seen)).load();
            std::atomic_thread_fence (std::memory_order_acquire);

            if (counter.load (std::memory_order_relaxed) == seen)
                return values;
        }
    }

    /** Unpacks the first `count` bytes (at most size) of the words. */
    static void unpack (const Words& values, juce::uint8* dest, size_t count) noexcept
    {
        for (size_t i = 0; i < count; ++i)
            dest[i] = byteOf (values[i / wordBytes], (int) i);
    }

    static void setByte (Words& values, int position, juce::uint8 value) noexcept
    {
        auto& word = values[(size_t) (position / wordBytes)];
        word = (word & ~((juce::uint64) 0xff << shiftOf (position))) | ((juce::uint64) value << shiftOf (position));
    }

private:
    static constexpr int shiftOf (int position) noexcept                  { return 8 * (position % wordBytes); }
    static juce::uint8 byteOf (juce::uint64 word, int position) noexcept  { return (juce::uint8) (word >> shiftOf (position)); }

    std::array<std::atomic<juce::uint64>, numWords> words;
};
