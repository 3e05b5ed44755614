// A bank of program images plus the edit buffer, as the code that reads and writes one sees it.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** A bank of program slots plus one more image, the edit buffer: what every user of a bank
    calls, whatever holds the bytes.

    Bank_Program is the model's own bank, for one thread at a time. A bank that several
    threads share is another implementation with the same calls, which guards its bytes
    itself. Bank_Program describes what each call does; the conveniences here are built on
    the calls every bank implements.
*/
class ProgramBank
{
public:
    static constexpr int numSlots = 128;

    virtual ~ProgramBank() = default;

    virtual const juce::String& getName() const noexcept = 0;

    //==============================================================================
    virtual void initialiseToDefault() = 0;

    virtual void loadSysexBank (const void* fileBytes, size_t size) = 0;
    void loadSysexBank (const juce::Array<juce::uint8>& fileBytes)    { loadSysexBank (fileBytes.begin(), (size_t) fileBytes.size()); }

    virtual void loadFactoryBank (int n) = 0;

    virtual void loadBankFromData (int n, const void* data, size_t size) = 0;
    void loadBankFromData (int n, const juce::MemoryBlock& data)      { loadBankFromData (n, data.getData(), data.getSize()); }

    //==============================================================================
    virtual juce::uint32 setEditBuffer (const void* image, size_t size) = 0;
    juce::uint32 setEditBuffer (const juce::Array<juce::uint8>& image) { return setEditBuffer (image.begin(), (size_t) image.size()); }

    virtual juce::uint32 getEditBufferRevision() const noexcept = 0;

    virtual void copyEditBuffer (juce::uint8* dest, size_t size) const noexcept = 0;
    juce::Array<juce::uint8> getEditBuffer() const;

    virtual int getEditBufferSize() const noexcept = 0;

    virtual juce::uint8 getEditBufferByte (int position) const noexcept = 0;

    /** Sets `count` edit buffer bytes from `position` on as one change: a reader on another
        thread sees all of them or none. A range not wholly inside the image is ignored.
    */
    virtual void setEditBufferBytes (int position, const juce::uint8* bytes, int count) noexcept = 0;
    void setEditBufferByte (int position, juce::uint8 value) noexcept   { setEditBufferBytes (position, &value, 1); }

    juce::String getEditBufferName() const;

    virtual juce::MemoryBlock storeEditBuffer (int slot) = 0;

    //==============================================================================
    juce::String getProgramName (int slot) const;
    virtual void setProgramName (int slot, const juce::String& newName) = 0;

    virtual int getProgramCategory (int slot) const noexcept = 0;
    virtual void setProgramCategory (int slot, int category) = 0;

    virtual void setProgram (int slot, const void* image, size_t size) = 0;
    void setProgram (int slot, const juce::Array<juce::uint8>& image)  { setProgram (slot, image.begin(), (size_t) image.size()); }
    void setProgramFromBlock (int slot, const juce::MemoryBlock& image) { setProgram (slot, image.getData(), image.getSize()); }

    juce::Array<juce::uint8> getProgram (int slot) const;
    virtual void copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept = 0;

    virtual juce::MemoryBlock getBankData() const = 0;
    virtual int getBankDataSize() const noexcept = 0;

protected:
    ProgramBank() = default;

    JUCE_DECLARE_NON_COPYABLE (ProgramBank)
};
