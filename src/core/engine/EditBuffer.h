// The edit buffer that the MIDI input, audio and message threads share: read and written without a lock.
#pragma once

#include "core/engine/AtomicImage.h"

#include <array>
#include <atomic>

/** One program image that any thread reads and writes, the audio thread among them, without
    a lock and without waiting for another thread.

    The image in use is never written. A writer fills a spare image (the whole new program,
    or a copy of the one in use with some bytes changed) and then makes it the one in use with
    one atomic compare-and-swap of a word that names the image and counts the changes. When
    another writer was first, a byte writer copies again from the image now in use, so that
    no change is lost; a whole image simply replaces whatever is in use then. A reader copies
    the image in use and copies again when the image changed meanwhile. Each retry follows a
    change another thread finished, so nobody waits for a thread that is not running.

    Readers never see half of one program and half of another: a writer claims an image only
    after seeing that it is no longer in use, and stores its words with release ordering, so a
    reader that loads any of them sees the image in use change, and copies again
    (AtomicImage::readSettled).
*/
class EditBuffer
{
public:
    static constexpr int size = AtomicImage::size;

    /** The hook is for tests, which hold a thread at one of the steps to force an
        interleaving; without one, nothing is called.
    */
    explicit EditBuffer (ImageStepHook hookForTests = {});

    /** Replaces the whole image: the first `numBytes` bytes given (at most size), zeros after
        them. Counts as a replacement (getRevision); returns the new revision.
    */
    juce::uint32 replace (const void* image, size_t numBytes) noexcept;

    /** Like replace(), but not counted: the image a bank comes with, or its default. */
    void replaceUncounted (const void* image, size_t numBytes) noexcept;

    /** How often the image was replaced as a whole (counting on from 0 and wrapping at
        2^24); byte writes do not count. Whoever sees a new revision finds that image, or a
        newer one.
    */
    juce::uint32 getRevision() const noexcept       { return revisionOf (inUse.load (std::memory_order_acquire)); }

    /** Whether the image was ever set (replaced, set initially, or a byte written). */
    bool hasBeenSet() const noexcept                { return everSet.load (std::memory_order_acquire); }

    /** Copies the first min (numBytes, size) bytes of the image in use. */
    void copyTo (juce::uint8* dest, size_t numBytes) const noexcept;

    /** One byte; a position outside the image reads as 0. */
    juce::uint8 getByte (int position) const noexcept;

    /** A byte with the revision of the image it was read from. */
    struct RevisedByte
    {
        juce::uint8 value;
        juce::uint32 revision;
    };

    /** One byte and the revision of its image, read in one step. */
    RevisedByte getRevisedByte (int position) const noexcept;

    /** Sets one byte only while the image in use is still of that revision (checked and set
        in one step): a byte read from a sound that was replaced meanwhile never lands in the
        new one. False, and nothing changed, when the image was replaced; a position outside
        the image is ignored (true).
    */
    bool setByteIfRevision (int position, juce::uint8 value, juce::uint32 expectedRevision) noexcept;

    /** Sets `count` bytes from `position` on as one change: a reader sees all of them or
        none. A range not wholly inside the image is ignored.
    */
    void setBytes (int position, const juce::uint8* bytes, int count) noexcept;

    /** Sets one byte; a position outside the image is ignored. */
    void setByte (int position, juce::uint8 value) noexcept     { setBytes (position, &value, 1); }

private:
    // Enough for every thread that may write at once (MIDI input, audio, message and a few
    // more) to fill a spare while one image is in use.
    static constexpr int numImages = 8;

    // The image in use: its index in the low byte, the revision in the next 24 bits, and a
    // count of changes above them, so that a compare-and-swap never mistakes a later use of
    // the same image for the one it read, and a byte write sees a replacement in the same
    // step as it swaps its image in.
    static constexpr int revisionShift = 8;
    static constexpr int countShift = 32;
    static constexpr juce::uint32 revisionMask = 0xffffff;

    static int imageOf (juce::uint64 inUse) noexcept          { return (int) (inUse & 0xff); }
    static juce::uint32 revisionOf (juce::uint64 inUse) noexcept
    {
        return (juce::uint32) (inUse >> revisionShift) & revisionMask;
    }

    static juce::uint64 next (juce::uint64 inUse, int image, bool replacement) noexcept
    {
        const auto revision = (revisionOf (inUse) + (replacement ? 1u : 0u)) & revisionMask;
        return ((inUse >> countShift) + 1) << countShift | (juce::uint64) revision << revisionShift | (juce::uint64) image;
    }

    /** Sets the bytes as one change while `accept` (given the word in use) says yes. */
    template <typename Accept>
    bool setBytesWhile (int position, const juce::uint8* bytes, int count, Accept accept) noexcept;

    /** A spare image for the calling writer alone, until release(). */
    int claimSpare() noexcept;
    void release (int image) noexcept                         { claimed[(size_t) image].store (false, std::memory_order_release); }

    void fill (int image, const void* bytes, size_t numBytes) noexcept;

    /** Fills a spare image with the bytes and makes it the one in use; returns the word
        that names it.
    */
    juce::uint64 swapIn (const void* bytes, size_t numBytes, bool replacement) noexcept;

    const ImageStepHook hook;
    std::array<AtomicImage, numImages> images;
    std::array<std::atomic<bool>, numImages> claimed;
    std::atomic<juce::uint64> inUse { 0 };
    std::atomic<bool> everSet { false };
};
