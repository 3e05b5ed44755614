// A shared bank: slot changes under the bank's lock and published, the edit buffer and slot reads lock-free.
#include "core/engine/SharedBank.h"

#include <array>

namespace
{
using Image = std::array<juce::uint8, ProgramImage::size>;
} // namespace

// Hands the new, empty bank to the constructor that shares a bank, so both constructors end in the
// same setup.
SharedBank::SharedBank (const juce::String& bankName)
    : SharedBank (std::make_unique<Bank_Program> (bankName))
{
}

// A null bank is replaced by an empty one with an empty name, so every later call can use bank
// without a check.
SharedBank::SharedBank (std::unique_ptr<Bank_Program> bankToShare)
    : bank (bankToShare != nullptr ? std::move (bankToShare) : std::make_unique<Bank_Program> (juce::String()))
{
    // The edit buffer is filled only when the model's bank has one; otherwise it stays unset and
    // getEditBufferSize() goes on reporting 0.
    if (bank->getEditBufferSize() > 0)
    {
        Image image;
        bank->copyEditBuffer (image.data(), image.size());
        editBuffer.replaceUncounted (image.data(), image.size());
    }

    // Nothing else can reach the object yet, but publishLocked() expects the lock to be held, so
    // it is taken here as in every other caller.
    const std::lock_guard<std::mutex> sl (lock);
    publishLocked();
}

const juce::String& SharedBank::getName() const noexcept
{
    return bank->getName();
}

// With the default -1 every slot is copied out of the model's bank and published; with slot 5 only
// slot 5 is, though the loop still runs over every slot.
void SharedBank::publishLocked (int slot) noexcept
{
    Image image;

    for (int s = 0; s < Bank_Program::numSlots; ++s)
    {
        if (slot < 0 || s == slot)
        {
            bank->copyProgram (s, image.data(), image.size());
            published.publish (s, image.data());
        }
    }
}

// The counts rise under the same lock as the publishing, so getSnapshot() never sees a change
// without its count or a count without its change.
void SharedBank::publishChosenLocked (int slot) noexcept
{
    for (int s = 0; s < Bank_Program::numSlots; ++s)
        if (slot < 0 || s == slot)
            ++choices[(size_t) s];

    publishLocked (slot);
}

// The edit buffer image is copied under the lock, but the edit buffer is replaced only after the
// lock is let go, since the edit buffer needs no lock.
void SharedBank::initialiseToDefault()
{
    Image image;

    {
        const std::lock_guard<std::mutex> sl (lock);
        bank->initialiseToDefault();
        bank->copyEditBuffer (image.data(), image.size());
        publishChosenLocked();
    }

    editBuffer.replaceUncounted (image.data(), image.size());
}

void SharedBank::loadSysexBank (const void* fileBytes, size_t size)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->loadSysexBank (fileBytes, size);
    // A whole-bank load counts as one more choice for every slot.
    publishChosenLocked();
}

void SharedBank::loadFactoryBank (int n)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->loadFactoryBank (n);
    publishChosenLocked();
}

void SharedBank::loadBankFromData (int n, const void* data, size_t size)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->loadBankFromData (n, data, size);
    publishChosenLocked();
}

//==============================================================================
juce::uint32 SharedBank::setEditBuffer (const void* image, size_t size)
{
    return editBuffer.replace (image, size);
}

juce::uint32 SharedBank::getEditBufferRevision() const noexcept
{
    return editBuffer.getRevision();
}

void SharedBank::copyEditBuffer (juce::uint8* dest, size_t size) const noexcept
{
    editBuffer.copyTo (dest, size);
}

int SharedBank::getEditBufferSize() const noexcept
{
    return editBuffer.hasBeenSet() ? EditBuffer::size : 0;
}

juce::uint8 SharedBank::getEditBufferByte (int position) const noexcept
{
    return editBuffer.getByte (position);
}

void SharedBank::setEditBufferBytes (int position, const juce::uint8* bytes, int count) noexcept
{
    editBuffer.setBytes (position, bytes, count);
}

// The edit buffer is read without the lock. A slot outside 0..numSlots - 1 (for example -1) stores
// nothing, yet the image is still returned.
juce::MemoryBlock SharedBank::storeEditBuffer (int slot)
{
    Image image;
    editBuffer.copyTo (image.data(), image.size());

    if (juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
    {
        const std::lock_guard<std::mutex> sl (lock);
        bank->setProgram (slot, image.data(), image.size());
        publishChosenLocked (slot);
    }

    return juce::MemoryBlock (image.data(), image.size());
}

//==============================================================================
void SharedBank::setProgramName (int slot, const juce::String& newName)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->setProgramName (slot, newName);
    publishChosenLocked (slot);
}

// Reads the published copy without the lock; a slot out of range gives category 0.
int SharedBank::getProgramCategory (int slot) const noexcept
{
    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return 0;

    Image image;
    published.copy (slot, image.data(), image.size());
    return ProgramImage::readCategory (image.data(), image.size());
}

void SharedBank::setProgramCategory (int slot, int category)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->setProgramCategory (slot, category);
    publishChosenLocked (slot);
}

void SharedBank::setProgram (int slot, const void* image, size_t size)
{
    const std::lock_guard<std::mutex> sl (lock);
    bank->setProgram (slot, image, size);
    publishChosenLocked (slot);
}

// Checking and setting happen under one lock, so a program another thread stores between the read
// and the write makes this call return false.
bool SharedBank::replaceProgramIfUnchanged (int slot, const juce::uint8* expected, const juce::uint8* image)
{
    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return false;

    // The current image is sized to the whole program, and setProgram is given that same size:
    // expected and image must each hold a whole program image.
    Image current;
    const std::lock_guard<std::mutex> sl (lock);
    bank->copyProgram (slot, current.data(), current.size());

    if (std::memcmp (current.data(), expected, current.size()) != 0)
        return false;

    bank->setProgram (slot, image, current.size());
    // Publishes without counting a choice, so a program taken back this way leaves the slot's
    // choice count as it was.
    publishLocked (slot);
    return true;
}

void SharedBank::copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept
{
    published.copy (slot, dest, size);
}

// Data and choice counts are read under a single lock, so they belong to the same moment.
SharedBank::Snapshot SharedBank::getSnapshot() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return { bank->getBankData(), choices };
}

juce::MemoryBlock SharedBank::getBankData() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return bank->getBankData();
}

int SharedBank::getBankDataSize() const noexcept
{
    const std::lock_guard<std::mutex> sl (lock);
    return bank->getBankDataSize();
}
