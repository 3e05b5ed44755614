// The layout of the 256-byte program image, its name and its sound category.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

/** The 256-byte unpacked image of one Mopho program, and the rules for the name and the
    sound category stored inside it.

    The byte offset is the parameter index: bytes 0..110 are the synth's sound parameters,
    byte 117 the sound category, bytes 120..183 the sequencer steps and bytes 184..199 the
    16-character program name. Everything else is carried unchanged.

    The functions work on a raw buffer plus the offset of the image inside it, so a single
    image (offset 0) and slot s of a bank (offset 256 * s) share the same code. Bytes that
    lie beyond the end of the buffer read as 0 and are never written.
*/
struct ProgramImage
{
    static constexpr int size = 256;

    /** One whole image, as a value. */
    using Bytes = std::array<juce::uint8, size>;

    static constexpr int numSynthParameters = 111;      // bytes 0..110
    static constexpr int categoryIndex = 117;
    static constexpr int numSoundCategories = 26;

    static constexpr int sequencerIndex = 120;
    static constexpr int numSequencerTracks = 4;
    static constexpr int numSequencerSteps = 16;

    static constexpr int nameIndex = 184;
    static constexpr int nameLength = 16;

    /** Byte of sequencer step (0..15) of track (0..3). */
    static constexpr int sequencerStepIndex (int track, int step) noexcept
    {
        return sequencerIndex + numSequencerSteps * track + step;
    }

    /** The text cut to its first 16 characters or padded with spaces to 16. */
    static juce::String fitName (const juce::String& name);

    /** Writes the 16 name bytes of the image at imageOffset. The text is fitted to 16
        characters; a character with a code point from 20 to 159 is stored as that byte,
        any other as a space. Bytes beyond dataSize are not written.
    */
    static void writeName (juce::uint8* data, size_t dataSize, const juce::String& name,
                           size_t imageOffset = 0);

    /** Reads the 16 name bytes of the image at imageOffset. A zero byte adds nothing,
        bytes 128..255 become U+0080..U+00FF, bytes beyond dataSize count as zero and the
        text is not trimmed.
    */
    static juce::String readName (const juce::uint8* data, size_t dataSize, size_t imageOffset = 0);

    /** Byte 117 of the image at imageOffset, or 0 when the buffer is too short to hold it. */
    static int readCategory (const juce::uint8* data, size_t dataSize, size_t imageOffset = 0);

    /** The name of a sound category, or an empty text for anything outside 0..25. */
    static juce::String getCategoryName (int category);
};

/** The 26 sound category names indexed by byte 117, followed by a null entry. */
extern const char* const kSoundCategories[ProgramImage::numSoundCategories + 1];
