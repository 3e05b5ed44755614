// One program of the synth: its name and its image, starting as the default program.
#pragma once

#include "model/DsiPacking.h"
#include "model/ProgramImage.h"

/** The edit buffer dump of the program that every new DSI_Program starts from
    (named "Initial Program ").
*/
extern const juce::uint8 defaultProgramDump[DsiPacking::editBufferDumpSize];

/** One synth program: its name and its image (ProgramImage::size bytes).

    None of the operations checks the SysEx header of a dump: the caller is expected to have
    received or read one. Each object is used by one thread at a time.
*/
class DSI_Program
{
public:
    /** The default program, renamed "Untitled" (padded with spaces to the name's length). */
    DSI_Program();

    /** Takes a program by its size alone: a program dump, an edit buffer dump (each unpacked
        from its DsiPacking data offset) or a raw image. The name is then read back from the
        new image. Any other size returns false and changes nothing.
    */
    bool loadFromSysex (const void* bytes, int size);

    /** Replaces the image by the one unpacked from exactly DsiPacking::packedSize bytes; any
        other length is ignored. The name is left alone.
    */
    void unpackData (const juce::uint8* packed, size_t size);
    void unpackData (const juce::Array<juce::uint8>& packed);

    /** The image becomes at most one image's worth of the bytes given (so a shorter input
        leaves a shorter image). The name is left alone.
    */
    void setRawData (const juce::uint8* bytes, size_t size);
    void setRawData (const juce::Array<juce::uint8>& raw);

    /** Replaces the image when exactly one image's bytes are given; any other size is ignored.
        The name is left alone.
    */
    void setData (const void* bytes, size_t size);
    void setData (const juce::MemoryBlock& block);

    /** Fits the text to ProgramImage::nameLength characters, keeps it as the name and writes
        it into the image's name bytes (characters outside code points 20..159 are stored as
        spaces).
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
