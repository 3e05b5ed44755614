// One program of the synth: its name and its 256-byte image, starting as the default program.
#pragma once

#include "model/DsiPacking.h"
#include "model/ProgramImage.h"

/** The 298-byte edit buffer dump of the program that every new DSI_Program starts from
    (named "Initial Program ").
*/
extern const juce::uint8 defaultProgramDump[DsiPacking::editBufferDumpSize];

/** One synth program: its name and its 256-byte image.

    None of the operations checks the SysEx header of a dump: the caller is expected to have
    received or read one. Each object is used by one thread at a time.
*/
class DSI_Program
{
public:
    /** The default program, renamed "Untitled" (padded with spaces to 16 characters). */
    DSI_Program();

    /** Takes a program by its size alone: 300 bytes as a program dump (packed data from
        byte 6), 298 bytes as an edit buffer dump (packed data from byte 4), 256 bytes as a
        raw image. The name is then read back from the new image. Any other size returns
        false and changes nothing.
    */
    bool loadFromSysex (const void* bytes, int size);

    /** Replaces the image by the 256 bytes unpacked from exactly 293 packed bytes; any
        other length is ignored. The name is left alone.
    */
    void unpackData (const juce::uint8* packed, size_t size);
    void unpackData (const juce::Array<juce::uint8>& packed);

    /** The image becomes the first min(size, 256) bytes given (so a shorter input leaves a
        shorter image). The name is left alone.
    */
    void setRawData (const juce::uint8* bytes, size_t size);
    void setRawData (const juce::Array<juce::uint8>& raw);

    /** Replaces the image when exactly 256 bytes are given; any other size is ignored.
        The name is left alone.
    */
    void setData (const void* bytes, size_t size);
    void setData (const juce::MemoryBlock& block);

    /** Fits the text to 16 characters, keeps it as the name and writes it into the image's
        name bytes (characters outside code points 20..159 are stored as spaces).
    */
    void setName (const juce::String& newName);

    /** Reads the name back from the image's name bytes, keeps it as the name and returns it. */
    juce::String getName();

    juce::String name;

    /** The program image. */
    juce::Array<juce::uint8> data;

    /** Scratch space for the owner, e.g. for an outgoing dump; nothing here touches it. */
    juce::Array<juce::uint8> dumpData;

    /** Set by whoever collects dumps in data: how many were collected. */
    int dumpCount = 0;
};
