// A bank that the MIDI input, audio and message threads share: the model's bank behind a lock, with lock-free reads.
#pragma once

#include "core/engine/EditBuffer.h"
#include "core/engine/PublishedSlots.h"
#include "model/Bank_Program.h"

#include <array>
#include <memory>
#include <mutex>

/** One of the controller state's banks, shared by the MIDI input thread (programs and dumps
    the synth sends), the host's audio thread (host automation and program choices) and the
    message thread (the editor, files, the host's state): the same calls as the model's
    Bank_Program, each safe from any of them.

    Who may touch what:
    - The edit buffer is an EditBuffer: every thread reads and writes it without a lock and
      without waiting for another thread, the audio thread too.
    - copyProgram(), getProgram(), getProgramName() and getProgramCategory() read the slots
      as last published (PublishedSlots), without a lock, from any thread, the audio thread
      too.
    - Everything else that touches the slots runs on the model's bank under this bank's
      lock, which only the message and MIDI input threads take, never the audio thread; a
      call that changes slots publishes them before it lets the lock go, so a thread that
      reads after the call returns finds the change.
*/
class SharedBank final : public ProgramBank
{
public:
    /** An empty bank with that name. */
    explicit SharedBank (const juce::String& bankName);

    /** Shares the bank as it is, slots and edit buffer. */
    explicit SharedBank (std::unique_ptr<Bank_Program> bank);

    const juce::String& getName() const noexcept override;

    void initialiseToDefault() override;

    using ProgramBank::loadSysexBank;
    void loadSysexBank (const void* fileBytes, size_t size) override;
    void loadFactoryBank (int n) override;

    using ProgramBank::loadBankFromData;
    void loadBankFromData (int n, const void* data, size_t size) override;

    //==============================================================================
    // The edit buffer: lock-free, any thread.
    using ProgramBank::setEditBuffer;
    juce::uint32 setEditBuffer (const void* image, size_t size) override;
    juce::uint32 getEditBufferRevision() const noexcept override;
    void copyEditBuffer (juce::uint8* dest, size_t size) const noexcept override;
    int getEditBufferSize() const noexcept override;
    juce::uint8 getEditBufferByte (int position) const noexcept override;
    void setEditBufferBytes (int position, const juce::uint8* bytes, int count) noexcept override;

    /** A byte of the edit buffer with the revision of the sound it belongs to, read in one step. */
    EditBuffer::RevisedByte getRevisedEditBufferByte (int position) const noexcept    { return editBuffer.getRevisedByte (position); }

    /** Sets a byte only while the edit buffer still holds the sound of that revision. */
    bool setEditBufferByteIfRevision (int position, juce::uint8 value, juce::uint32 revision) noexcept
    {
        return editBuffer.setByteIfRevision (position, value, revision);
    }

    /** Copies the edit buffer (lock-free) into the slot (under the lock). */
    juce::MemoryBlock storeEditBuffer (int slot) override;

    //==============================================================================
    void setProgramName (int slot, const juce::String& newName) override;

    /** Lock-free, any thread. */
    int getProgramCategory (int slot) const noexcept override;
    void setProgramCategory (int slot, int category) override;

    using ProgramBank::setProgram;
    void setProgram (int slot, const void* image, size_t size) override;

    /** Slot `slot` becomes `image` only while it still holds `expected` (a whole program
        image each), checked and set under the lock: a program stored meanwhile by another
        thread stays. True when the slot took the image.
    */
    bool replaceProgramIfUnchanged (int slot, const juce::uint8* expected, const juce::uint8* image);

    /** Lock-free, any thread. */
    void copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept override;

    juce::MemoryBlock getBankData() const override;
    int getBankDataSize() const noexcept override;

    /** How often each slot took a program in this session: every change of a slot counts,
        but for a program taken back from the file (replaceProgramIfUnchanged), which is no
        one's choice.
    */
    using SlotChoices = std::array<juce::uint32, Bank_Program::numSlots>;

    /** The bank's data (getBankData) and its slots' choice counts, read together. */
    struct Snapshot
    {
        juce::MemoryBlock data;
        SlotChoices choices {};
    };

    Snapshot getSnapshot() const;

private:
    /** Publishes the slot as the model's bank holds it; every slot for -1. The lock is held. */
    void publishLocked (int slot = -1) noexcept;

    /** The same, and the slot (every slot for -1) counts one more choice. */
    void publishChosenLocked (int slot = -1) noexcept;

    const std::unique_ptr<Bank_Program> bank;       // under lock
    SlotChoices choices {};                         // under lock
    mutable std::mutex lock;
    PublishedSlots published { Bank_Program::numSlots };
    EditBuffer editBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedBank)
};
