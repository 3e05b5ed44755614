// A bank of 128 program images plus the edit buffer, guarded by its own short lock.
#pragma once

#include "model/DsiPacking.h"
#include "model/ProgramImage.h"

#include <array>
#include <atomic>
#include <vector>

/** A bank of 128 program images plus one more image, the edit buffer.

    Slot s (0..127) lies at bytes 256 * s to 256 * s + 255 of the bank data, which holds
    32768 bytes once the bank has been filled. Both the bank data and the edit buffer are
    empty after construction; every read treats bytes beyond their end as 0, so an image
    read from a short or empty bank comes back zero-filled.

    A slot write on a bank whose data is shorter than the slot first grows the data with
    zeros to hold the whole slot; a slot outside 0..127 is ignored. Nothing is ever read or
    written outside the bank data.

    The plug-in's own bank is written from the MIDI input thread, the audio thread and the
    message thread at once, so every operation may be called from any thread.
*/
class Bank_Program
{
public:
    static constexpr int numSlots = 128;
    static constexpr int bankSize = numSlots * ProgramImage::size;                      // 32768
    static constexpr int sysexBankSize = numSlots * DsiPacking::programDumpSize;        // 38400

    /** Where bank n (0..2) starts in the bank data file: after its 14-byte marker. */
    static constexpr int dataFileBankOffset (int n) noexcept   { return 14 + bankSize * n; }

    /** An empty bank with that name. */
    explicit Bank_Program (const juce::String& bankName);

    const juce::String& getName() const noexcept    { return name; }

    //==============================================================================
    /** The edit buffer and all 128 slots become the default program ("Untitled"). */
    void initialiseToDefault();

    /** Fills slots from concatenated 300-byte program dumps, dump k into slot k whatever
        bank and program its header names. 38400 bytes and more replace all 128 slots (the
        bytes after the 128th dump are ignored); from 300 bytes on, the first size / 300
        slots are replaced and the others kept; anything shorter changes nothing. The edit
        buffer is not touched.
    */
    void loadSysexBank (const juce::Array<juce::uint8>& fileBytes);
    void loadSysexBank (const void* fileBytes, size_t size);

    /** The bank becomes factory bank n (0..2); any other n does nothing. The edit buffer
        is not touched.
    */
    void loadFactoryBank (int n);

    /** The bank becomes bank n (0..2) of a bank data file's contents, the 32768 bytes at
        dataFileBankOffset (n). When the data ends before that bank does, the bank becomes
        factory bank n instead. Any other n does nothing; the edit buffer is not touched.
    */
    void loadBankFromData (int n, const juce::MemoryBlock& data);
    void loadBankFromData (int n, const void* data, size_t size);

    //==============================================================================
    /** The edit buffer becomes the first 256 bytes given, zero where fewer are given.
        Returns the edit buffer's new revision (see getEditBufferRevision).
    */
    juce::uint32 setEditBuffer (const juce::Array<juce::uint8>& image);
    juce::uint32 setEditBuffer (const void* image, size_t size);

    /** Counts how often the edit buffer was replaced as a whole (setEditBuffer): a program
        recalled or received, a state restored. Writes of single bytes do not count. A
        reader on another thread compares it with the value it saw last to learn that the
        edited program changed. Any thread; does not allocate.
    */
    juce::uint32 getEditBufferRevision() const noexcept   { return editBufferRevision.load(); }

    /** The 256 edit buffer bytes (zeros while it has never been set). */
    juce::Array<juce::uint8> getEditBuffer() const;

    /** Copies min (size, 256) edit buffer bytes to dest. Does not allocate. */
    void copyEditBuffer (juce::uint8* dest, size_t size) const noexcept;

    /** 0 until the edit buffer is first set, then 256. */
    int getEditBufferSize() const noexcept;

    /** Edit buffer byte 0..255; any other position reads as 0. Does not allocate. */
    juce::uint8 getEditBufferByte (int position) const noexcept;

    /** Sets edit buffer byte 0..255 (an edit buffer never set grows to 256 zero bytes
        first); any other position is ignored. Does not allocate.
    */
    void setEditBufferByte (int position, juce::uint8 value) noexcept;

    /** The 16-character name in edit buffer bytes 184..199 (zero bytes add nothing). */
    juce::String getEditBufferName() const;

    /** Copies the edit buffer into the slot and returns a 256-byte copy of it. For a slot
        outside 0..127 only the copy is returned.
    */
    juce::MemoryBlock storeEditBuffer (int slot);

    //==============================================================================
    /** The name in bytes 184..199 of the slot; empty for a slot outside 0..127. */
    juce::String getProgramName (int slot) const;

    /** Writes the name into the slot, cut or padded to 16 characters; a character outside
        code points 20..159 is stored as a space.
    */
    void setProgramName (int slot, const juce::String& newName);

    /** Byte 117 of the slot; 0 for a slot outside 0..127 or beyond the bank data. */
    int getProgramCategory (int slot) const noexcept;

    /** Writes the low eight bits of the category into byte 117 of the slot (no range
        check: the sound category menus pass 0..25).
    */
    void setProgramCategory (int slot, int category);

    /** Copies the image into the slot: at most the slot's 256 bytes; a shorter image writes
        only its own bytes and leaves the rest of the slot as it was.
    */
    void setProgram (int slot, const juce::Array<juce::uint8>& image);
    void setProgram (int slot, const void* image, size_t size);
    void setProgramFromBlock (int slot, const juce::MemoryBlock& image);

    /** The 256 bytes of the slot, zero-filled where the bank data ends; empty for a slot
        outside 0..127.
    */
    juce::Array<juce::uint8> getProgram (int slot) const;

    /** Copies min (size, 256) bytes of the slot to dest, zeros where the bank data ends or
        for a slot outside 0..127. Does not allocate.
    */
    void copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept;

    /** A copy of the whole bank data (32768 bytes once filled). */
    juce::MemoryBlock getBankData() const;

    int getBankDataSize() const noexcept;

private:
    using Image = std::array<juce::uint8, ProgramImage::size>;

    static bool isSlot (int slot) noexcept     { return slot >= 0 && slot < numSlots; }

    // Callers hold the lock.
    void writeSlotLocked (int slot, const juce::uint8* bytes, size_t size, size_t offsetInSlot = 0);
    void readSlotLocked (int slot, juce::uint8* dest, size_t size) const noexcept;

    const juce::String name;

    /** Guards bankData, editBuffer and editBufferSize. It is held only while bytes are
        copied in or out: decoding, text work and allocation happen outside it.
    */
    mutable juce::SpinLock lock;

    /** Slot data; its capacity for all 128 slots is reserved at construction, so writes
        never reallocate it.
    */
    std::vector<juce::uint8> bankData;

    /** Bytes beyond editBufferSize stay zero. */
    Image editBuffer {};
    int editBufferSize = 0;

    std::atomic<juce::uint32> editBufferRevision { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bank_Program)
};
