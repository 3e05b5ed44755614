// A bank of program images plus the edit buffer.
#pragma once

#include "model/DsiPacking.h"
#include "model/ProgramBank.h"
#include "model/ProgramImage.h"

#include <array>
#include <vector>

/** A bank of numSlots program images plus one more image, the edit buffer.

    Slot s lies at ProgramImage::size * s in the bank data, which holds bankSize bytes once
    the bank has been filled. Both the bank data and the edit buffer are empty after
    construction; every read treats bytes beyond their end as 0, so an image read from a
    short or empty bank comes back zero-filled.

    A slot write on a bank whose data is shorter than the slot first grows the data with
    zeros to hold the whole slot; a slot outside 0..numSlots - 1 is ignored. Nothing is ever
    read or written outside the bank data.

    A Bank_Program belongs to one thread at a time; a bank that threads share is guarded by
    whoever shares it.
*/
class Bank_Program final : public ProgramBank
{
public:
    static constexpr int bankSize = numSlots * ProgramImage::size;                      // 32768
    static constexpr int sysexBankSize = numSlots * DsiPacking::programDumpSize;        // 38400

    /** The bank data file starts with a marker of this many bytes. */
    static constexpr int dataFileMarkerSize = 14;

    /** Where bank n (0..2) starts in the bank data file: after the marker. */
    static constexpr int dataFileBankOffset (int n) noexcept   { return dataFileMarkerSize + bankSize * n; }

    /** An empty bank with that name. */
    explicit Bank_Program (const juce::String& bankName);

    const juce::String& getName() const noexcept override    { return name; }

    //==============================================================================
    /** The edit buffer and every slot become the default program ("Untitled"). */
    void initialiseToDefault() override;

    /** Fills slots from concatenated program dumps (DsiPacking::programDumpSize each), dump k
        into slot k whatever bank and program its header names. sysexBankSize bytes and more
        replace every slot (what follows the last slot's dump is ignored); a shorter file
        replaces as many slots as it holds whole dumps and keeps the others; less than one
        dump changes nothing. The edit buffer is not touched.
    */
    using ProgramBank::loadSysexBank;
    void loadSysexBank (const void* fileBytes, size_t size) override;

    /** The bank becomes factory bank n (0..2); any other n does nothing. The edit buffer
        is not touched.
    */
    void loadFactoryBank (int n) override;

    /** The bank becomes bank n (0..2) of a bank data file's contents, the bankSize bytes at
        dataFileBankOffset (n). When the data ends before that bank does, the bank becomes
        factory bank n instead. Any other n does nothing; the edit buffer is not touched.
    */
    using ProgramBank::loadBankFromData;
    void loadBankFromData (int n, const void* data, size_t size) override;

    //==============================================================================
    /** The edit buffer becomes the first ProgramImage::size bytes given, zero where fewer are
        given.
        Returns the edit buffer's new revision (see getEditBufferRevision).
    */
    using ProgramBank::setEditBuffer;
    juce::uint32 setEditBuffer (const void* image, size_t size) override;

    /** Counts how often the edit buffer was replaced as a whole (setEditBuffer): a program
        recalled or received, a state restored. Writes of single bytes do not count. A
        reader compares it with the value it saw last to learn that the edited program
        changed. Does not allocate.
    */
    juce::uint32 getEditBufferRevision() const noexcept override  { return editBufferRevision; }

    /** Copies at most one image's bytes of the edit buffer to dest. Does not allocate.
        (getEditBuffer() returns the ProgramImage::size bytes, zeros while it has never been
        set.)
    */
    void copyEditBuffer (juce::uint8* dest, size_t size) const noexcept override;

    /** 0 until the edit buffer is first set, then ProgramImage::size. */
    int getEditBufferSize() const noexcept override;

    /** One edit buffer byte; a position outside the image reads as 0. Does not allocate. */
    juce::uint8 getEditBufferByte (int position) const noexcept override;

    /** Sets edit buffer bytes (an edit buffer never set becomes a zero image first); a
        range not wholly inside the image is ignored. Does not allocate. (getEditBufferName()
        reads the name in it: ProgramImage::nameIndex, nameLength; zero bytes add nothing.)
    */
    void setEditBufferBytes (int position, const juce::uint8* bytes, int count) noexcept override;

    /** Copies the edit buffer into the slot and returns a copy of it. For a slot outside the
        bank only the copy is returned.
    */
    juce::MemoryBlock storeEditBuffer (int slot) override;

    //==============================================================================
    /** Writes the name into the slot, cut or padded to ProgramImage::nameLength characters;
        a character outside code points 20..159 is stored as a space. (getProgramName() reads
        it; empty for a slot outside the bank.)
    */
    void setProgramName (int slot, const juce::String& newName) override;

    /** The slot's category byte (ProgramImage::categoryIndex); 0 for a slot outside the bank
        or beyond the bank data.
    */
    int getProgramCategory (int slot) const noexcept override;

    /** Writes the low eight bits of the category into the slot's category byte (no range
        check: the sound category menus pass 0..ProgramImage::numSoundCategories - 1).
    */
    void setProgramCategory (int slot, int category) override;

    /** Copies the image into the slot: at most one image's bytes; a shorter image writes
        only its own bytes and leaves the rest of the slot as it was.
    */
    using ProgramBank::setProgram;
    void setProgram (int slot, const void* image, size_t size) override;

    /** Copies at most one image's bytes of the slot to dest, zeros where the bank data ends
        or for a slot outside the bank. Does not allocate. (getProgram() returns the slot's
        image this way; empty for a slot outside the bank.)
    */
    void copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept override;

    /** A copy of the whole bank data (bankSize bytes once filled). */
    juce::MemoryBlock getBankData() const override;

    int getBankDataSize() const noexcept override;

private:
    using Image = std::array<juce::uint8, ProgramImage::size>;

    static bool isSlot (int slot) noexcept     { return slot >= 0 && slot < numSlots; }

    void writeSlot (int slot, const juce::uint8* bytes, size_t size, size_t offsetInSlot = 0);
    void readSlot (int slot, juce::uint8* dest, size_t size) const noexcept;

    const juce::String name;

    /** Slot data; its capacity for every slot is reserved at construction, so writes never
        reallocate it.
    */
    std::vector<juce::uint8> bankData;

    /** Bytes beyond editBufferSize stay zero. */
    Image editBuffer {};
    int editBufferSize = 0;

    juce::uint32 editBufferRevision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bank_Program)
};
