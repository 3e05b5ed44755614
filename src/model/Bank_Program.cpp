// A bank of 128 program images and an edit buffer: reading, writing, names, categories and bank files.
#include "model/Bank_Program.h"

#include "model/DSI_Program.h"
#include "model/FactoryBanks.h"

#include <cstring>

namespace
{
    constexpr size_t imageSize = (size_t) ProgramImage::size;

    size_t slotOffset (int slot) noexcept
    {
        return imageSize * (size_t) slot;
    }
}

Bank_Program::Bank_Program (const juce::String& bankName)
    : name (bankName)
{
    bankData.reserve ((size_t) bankSize);
}

//==============================================================================
void Bank_Program::initialiseToDefault()
{
    const DSI_Program defaultProgram;
    Image image {};
    std::memcpy (image.data(), defaultProgram.data.begin(),
                 juce::jmin (imageSize, (size_t) defaultProgram.data.size()));

    const juce::SpinLock::ScopedLockType sl (lock);

    editBuffer = image;
    editBufferSize = ProgramImage::size;

    bankData.resize ((size_t) bankSize);

    for (int slot = 0; slot < numSlots; ++slot)
        std::memcpy (bankData.data() + slotOffset (slot), image.data(), imageSize);
}

void Bank_Program::loadSysexBank (const juce::Array<juce::uint8>& fileBytes)
{
    loadSysexBank (fileBytes.begin(), (size_t) fileBytes.size());
}

void Bank_Program::loadSysexBank (const void* fileBytes, size_t size)
{
    // A whole bank (38400 bytes and more) fills every slot, so it replaces all of them
    // just as if the bank had been emptied first.
    const auto dumpSize = (size_t) DsiPacking::programDumpSize;
    const auto numDumps = (int) juce::jmin ((size_t) numSlots, size / dumpSize);

    if (fileBytes == nullptr || numDumps == 0)
        return;

    std::vector<juce::uint8> images ((size_t) numDumps * imageSize);
    DSI_Program program;
    const auto* dumps = static_cast<const juce::uint8*> (fileBytes);

    for (int k = 0; k < numDumps; ++k)
    {
        program.loadFromSysex (dumps + dumpSize * (size_t) k, (int) dumpSize);
        std::memcpy (images.data() + slotOffset (k), program.data.begin(),
                     juce::jmin (imageSize, (size_t) program.data.size()));
    }

    const juce::SpinLock::ScopedLockType sl (lock);

    for (int k = 0; k < numDumps; ++k)
        writeSlotLocked (k, images.data() + slotOffset (k), imageSize);
}

void Bank_Program::loadFactoryBank (int n)
{
    const auto* factoryBank = FactoryBanks::getBank (n);

    if (factoryBank == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    bankData.assign (factoryBank, factoryBank + bankSize);
}

void Bank_Program::loadBankFromData (int n, const juce::MemoryBlock& data)
{
    loadBankFromData (n, data.getData(), data.getSize());
}

void Bank_Program::loadBankFromData (int n, const void* data, size_t size)
{
    if (n < 0 || n >= FactoryBanks::numBanks)
        return;

    const auto start = (size_t) dataFileBankOffset (n);

    if (data == nullptr || size < start + (size_t) bankSize)
    {
        loadFactoryBank (n);
        return;
    }

    const auto* bank = static_cast<const juce::uint8*> (data) + start;

    const juce::SpinLock::ScopedLockType sl (lock);
    bankData.assign (bank, bank + bankSize);
}

//==============================================================================
juce::uint32 Bank_Program::setEditBuffer (const juce::Array<juce::uint8>& image)
{
    return setEditBuffer (image.begin(), (size_t) image.size());
}

juce::uint32 Bank_Program::setEditBuffer (const void* image, size_t size)
{
    const auto count = image != nullptr ? juce::jmin (size, imageSize) : (size_t) 0;

    const juce::SpinLock::ScopedLockType sl (lock);

    editBuffer.fill (0);

    if (count > 0)
        std::memcpy (editBuffer.data(), image, count);

    editBufferSize = ProgramImage::size;

    // Counted under the lock, so that whoever sees the new revision finds the new bytes.
    return ++editBufferRevision;
}

juce::Array<juce::uint8> Bank_Program::getEditBuffer() const
{
    Image image;
    copyEditBuffer (image.data(), image.size());
    return juce::Array<juce::uint8> (image.data(), (int) image.size());
}

void Bank_Program::copyEditBuffer (juce::uint8* dest, size_t size) const noexcept
{
    const auto count = juce::jmin (size, imageSize);

    if (dest == nullptr || count == 0)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    std::memcpy (dest, editBuffer.data(), count);
}

int Bank_Program::getEditBufferSize() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return editBufferSize;
}

juce::uint8 Bank_Program::getEditBufferByte (int position) const noexcept
{
    if (position < 0 || position >= ProgramImage::size)
        return 0;

    const juce::SpinLock::ScopedLockType sl (lock);
    return editBuffer[(size_t) position];
}

void Bank_Program::setEditBufferByte (int position, juce::uint8 value) noexcept
{
    if (position < 0 || position >= ProgramImage::size)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    editBuffer[(size_t) position] = value;
    editBufferSize = ProgramImage::size;
}

juce::String Bank_Program::getEditBufferName() const
{
    Image image;
    copyEditBuffer (image.data(), image.size());
    return ProgramImage::readName (image.data(), image.size());
}

juce::MemoryBlock Bank_Program::storeEditBuffer (int slot)
{
    Image image;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        image = editBuffer;

        if (isSlot (slot))
            writeSlotLocked (slot, image.data(), image.size());
    }

    return juce::MemoryBlock (image.data(), image.size());
}

//==============================================================================
juce::String Bank_Program::getProgramName (int slot) const
{
    if (! isSlot (slot))
        return {};

    Image image;
    copyProgram (slot, image.data(), image.size());
    return ProgramImage::readName (image.data(), image.size());
}

void Bank_Program::setProgramName (int slot, const juce::String& newName)
{
    if (! isSlot (slot))
        return;

    Image image {};
    ProgramImage::writeName (image.data(), image.size(), newName);

    const juce::SpinLock::ScopedLockType sl (lock);
    writeSlotLocked (slot, image.data() + ProgramImage::nameIndex, (size_t) ProgramImage::nameLength,
                     (size_t) ProgramImage::nameIndex);
}

int Bank_Program::getProgramCategory (int slot) const noexcept
{
    if (! isSlot (slot))
        return 0;

    const juce::SpinLock::ScopedLockType sl (lock);
    return ProgramImage::readCategory (bankData.data(), bankData.size(), slotOffset (slot));
}

void Bank_Program::setProgramCategory (int slot, int category)
{
    if (! isSlot (slot))
        return;

    const auto value = (juce::uint8) (category & 0xFF);

    const juce::SpinLock::ScopedLockType sl (lock);
    writeSlotLocked (slot, &value, 1, (size_t) ProgramImage::categoryIndex);
}

void Bank_Program::setProgram (int slot, const juce::Array<juce::uint8>& image)
{
    setProgram (slot, image.begin(), (size_t) image.size());
}

void Bank_Program::setProgram (int slot, const void* image, size_t size)
{
    if (! isSlot (slot) || image == nullptr || size == 0)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    writeSlotLocked (slot, static_cast<const juce::uint8*> (image), size);
}

void Bank_Program::setProgramFromBlock (int slot, const juce::MemoryBlock& image)
{
    setProgram (slot, image.getData(), image.getSize());
}

juce::Array<juce::uint8> Bank_Program::getProgram (int slot) const
{
    if (! isSlot (slot))
        return {};

    Image image;
    copyProgram (slot, image.data(), image.size());
    return juce::Array<juce::uint8> (image.data(), (int) image.size());
}

void Bank_Program::copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept
{
    const auto count = juce::jmin (size, imageSize);

    if (dest == nullptr || count == 0)
        return;

    const juce::SpinLock::ScopedLockType sl (lock);
    readSlotLocked (slot, dest, count);
}

juce::MemoryBlock Bank_Program::getBankData() const
{
    juce::MemoryBlock copy ((size_t) bankSize);
    size_t size = 0;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        size = bankData.size();
        copy.copyFrom (bankData.data(), 0, size);
    }

    copy.setSize (size);
    return copy;
}

int Bank_Program::getBankDataSize() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return (int) bankData.size();
}

//==============================================================================
void Bank_Program::writeSlotLocked (int slot, const juce::uint8* bytes, size_t size, size_t offsetInSlot)
{
    jassert (isSlot (slot) && offsetInSlot < imageSize);

    const auto count = juce::jmin (size, imageSize - offsetInSlot);
    const auto slotEnd = slotOffset (slot + 1);

    // Never beyond 32768 bytes, so within the capacity reserved at construction.
    if (bankData.size() < slotEnd)
        bankData.resize (slotEnd, 0);

    std::memcpy (bankData.data() + slotOffset (slot) + offsetInSlot, bytes, count);
}

void Bank_Program::readSlotLocked (int slot, juce::uint8* dest, size_t size) const noexcept
{
    const auto start = isSlot (slot) ? slotOffset (slot) : bankData.size();
    const auto available = start < bankData.size() ? juce::jmin (size, bankData.size() - start)
                                                   : (size_t) 0;

    if (available > 0)
        std::memcpy (dest, bankData.data() + start, available);

    std::memset (dest + available, 0, size - available);
}
