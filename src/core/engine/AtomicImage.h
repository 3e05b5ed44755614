// A program image held in atomic words, which threads write and copy without a data race.
#pragma once

#include "model/ProgramImage.h"

#include <array>
#include <atomic>
#include <functional>

/** The places between two atomic steps of the shared images where a test may hold a thread,
    through the hook that the images' owner was given, to bring about the interleaving that
    one of the owner's claims is about. Without a hook nothing is called.
*/
enum class ImageStep
{
    counterRead,        // a reader has read its counter, and reads the words next
    halfStored,         // a writer has stored the first half of an image's words
    spareSeen,          // a writer of the edit buffer saw an image not in use, and claims it next
    changeCopied        // a writer of the edit buffer's bytes filled its spare, and swaps it in next
};

using ImageStepHook = std::function<void (ImageStep)>;

inline void passStep (const ImageStepHook& hook, ImageStep step)
{
    if (hook != nullptr)
        hook (step);
}

/** One program image as 64-bit atomic words, eight bytes to a word with the first byte
    lowest, so that one thread may fill it while another copies it.

    Its owner keeps a counter that names the image readers are to read, and writes only
    images that the counter does not name; each word is stored with release and loaded with
    acquire ordering (plain moves on x86-64, as relaxed ones are). So a reader that loads any
    word of a fill begun after the counter value it read also sees each change of the counter
    that the writer saw before that fill, and readSettled, which reads the counter again after
    the words, reads again.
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

    /** The words of `size` bytes. */
    static Words pack (const juce::uint8* image) noexcept
    {
        Words values;

        for (int w = 0; w < numWords; ++w)
        {
            juce::uint64 word = 0;

            for (int b = wordBytes; --b >= 0;)
                word = (word << 8) | image[w * wordBytes + b];

            values[(size_t) w] = word;
        }

        return values;
    }

    /** Stores the words, first to last (ImageStep::halfStored halfway). */
    void store (const Words& values, const ImageStepHook& hook) noexcept
    {
        storeWords (values, 0, numWords / 2);
        passStep (hook, ImageStep::halfStored);
        storeWords (values, numWords / 2, numWords);
    }

    Words load() const noexcept
    {
        Words values;

        for (int w = 0; w < numWords; ++w)
            values[(size_t) w] = words[(size_t) w].load (std::memory_order_acquire);

        return values;
    }

    /** One byte, from the one word that holds it; position must be inside the image. */
    juce::uint8 loadByte (int position) const noexcept
    {
        return byteOf (words[(size_t) (position / wordBytes)].load (std::memory_order_acquire), position);
    }

    /** What `read (counter's value)` returns from the images, read again until the counter
        holds the same value after the read as before it (ImageStep::counterRead between the
        counter and the read). The counter's second load needs no ordering of its own: the
        acquire loads of the words keep it after them.
    */
    template <typename Counter, typename Read>
    static auto readSettled (const std::atomic<Counter>& counter, Read read, const ImageStepHook& hook) noexcept
    {
        // Without a hook the loop calls nothing, and costs what it would without the step.
        if (hook == nullptr)
            return readUntilSettled (counter, read, [] {});

        return readUntilSettledOutOfLine (counter, read, hook);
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
    void storeWords (const Words& values, int begin, int end) noexcept
    {
        for (int w = begin; w < end; ++w)
            words[(size_t) w].store (values[(size_t) w], std::memory_order_release);
    }

    template <typename Counter, typename Read, typename BetweenCounterAndRead>
    static auto readUntilSettled (const std::atomic<Counter>& counter, Read read, BetweenCounterAndRead between) noexcept
    {
        for (;;)
        {
            const auto seen = counter.load (std::memory_order_acquire);
            between();
            const auto value = read (seen);

            if (counter.load (std::memory_order_relaxed) == seen)
                return value;
        }
    }

    template <typename Counter, typename Read>
    [[gnu::noinline]] static auto readUntilSettledOutOfLine (const std::atomic<Counter>& counter, Read read,
                                                             const ImageStepHook& hook) noexcept
    {
        return readUntilSettled (counter, read, [&hook] { hook (ImageStep::counterRead); });
    }

    static constexpr int shiftOf (int position) noexcept                  { return 8 * (position % wordBytes); }
    static juce::uint8 byteOf (juce::uint64 word, int position) noexcept  { return (juce::uint8) (word >> shiftOf (position)); }

    std::array<std::atomic<juce::uint64>, numWords> words;
};
