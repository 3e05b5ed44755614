// A copy of a bank's program slots that one writer publishes and any thread reads without a lock.
#pragma once

#include "core/engine/AtomicImage.h"

#include <array>
#include <atomic>
#include <memory>

/** The program images of a bank's slots as last published: one writer at a time publishes a
    slot (its owner holds a lock for that), and any thread, the audio thread too, copies a
    slot out without a lock and without waiting for the writer.

    Each slot keeps two copies and a count of its publications. A publication fills the copy
    that readers are not told to read and then counts, which points readers at it. A reader
    copies the copy the count points at and copies again when a publication finished
    meanwhile; a writer that stops halfway holds nobody up, since readers read the other copy.
    The words are stored with release ordering after the count of the last publication, so a
    reader that loads any word of a publication begun after the count it read sees the count
    move (AtomicImage::readSettled).
*/
class PublishedSlots
{
public:
    static constexpr int imageSize = AtomicImage::size;

    /** Every slot starts as zeros. The hook is for tests, which hold a thread at one of the
        steps to force an interleaving; without one, nothing is called.
    */
    explicit PublishedSlots (int numSlots, ImageStepHook hookForTests = {});

    int getNumSlots() const noexcept        { return numSlots; }

    /** The slot's image becomes the given one (imageSize bytes). One writer at a time. */
    void publish (int slot, const juce::uint8* image) noexcept;

    /** Copies the first min (numBytes, imageSize) bytes of the slot as last published; zeros
        for a slot outside the bank. Any thread.
    */
    void copy (int slot, juce::uint8* dest, size_t numBytes) const noexcept;

private:
    struct Slot
    {
        std::atomic<juce::uint32> publications { 0 };
        std::array<AtomicImage, 2> copies;
    };

    const ImageStepHook hook;
    const int numSlots;
    std::unique_ptr<Slot[]> slots;
};
