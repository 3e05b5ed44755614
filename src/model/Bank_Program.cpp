// A bank of 128 program images and an edit buffer: reading, writing, names, categories and bank files.
#include "model/Bank_Program.h"

#include "model/DSI_Program.h"
#include "model/FactoryBanks.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr size_t imageSize = (size_t) ProgramImage::size;

    // With 32768 bank bytes over 128 slots each image is 256 bytes, so slot 3 starts at 768.
    // slotOffset (numSlots) is the end of the bank.
    size_t slotOffset (int slot) noexcept
    {
        return imageSize * (size_t) slot;
    }
}

Bank_Program::Bank_Program (const juce::String& bankName)
    : name (bankName)
{
    // With the full bank reserved, later growth in writeSlot and assign of bankSize bytes stays
    // within the capacity.
    bankData.reserve ((size_t) bankSize);
}

//==============================================================================
void Bank_Program::initialiseToDefault()
{
    const DSI_Program defaultProgram;
    Image image {};
    // The zeroed Image pads the result if the default program's data is shorter than one image.
    std::memcpy (image.data(), defaultProgram.data.begin(),
                 juce::jmin (imageSize, (size_t) defaultProgram.data.size()));

    editBuffer = image;
    editBufferSize = ProgramImage::size;

    // The data is sized to the whole bank first, so the copies below stay inside it.
    bankData.resize ((size_t) bankSize);

    for (int slot = 0; slot < numSlots; ++slot)
        std::memcpy (bankData.data() + slotOffset (slot), image.data(), imageSize);
}

void Bank_Program::loadSysexBank (const void* fileBytes, size_t size)
{
    // A whole bank (38400 bytes and more) fills every slot, so it replaces all of them
    // just as if the bank had been emptied first.
    const auto dumpSize = (size_t) DsiPacking::programDumpSize;
    // 38400 bytes give 128 dumps and 1000 bytes give 3. Fewer than 300 bytes give 0, so the
    // function returns early. Anything past 128 dumps is capped at the slot count.
    const auto numDumps = (int) juce::jmin ((size_t) numSlots, size / dumpSize);

    if (fileBytes == nullptr || numDumps == 0)
        return;

    DSI_Program program;
    const auto* dumps = static_cast<const juce::uint8*> (fileBytes);
    Image image;

    for (int k = 0; k < numDumps; ++k)
    {
        program.loadFromSysex (dumps + dumpSize * (size_t) k, (int) dumpSize);
        // Clearing the image first keeps a shorter unpacked program from carrying over bytes of
        // the previous dump.
        image.fill (0);
        std::memcpy (image.data(), program.data.begin(), juce::jmin (imageSize, (size_t) program.data.size()));
        writeSlot (k, image.data(), imageSize);
    }
}

void Bank_Program::loadFactoryBank (int n)
{
    const auto* factoryBank = FactoryBanks::getBank (n);

    // A null bank leaves the bank data as it was.
    if (factoryBank == nullptr)
        return;

    bankData.assign (factoryBank, factoryBank + bankSize);
}

void Bank_Program::loadBankFromData (int n, const void* data, size_t size)
{
    if (n < 0 || n >= FactoryBanks::numBanks)
        return;

    // For n = 1 the start is 14 + 32768 = 32782, so the data needs at least 65550 bytes.
    const auto start = (size_t) dataFileBankOffset (n);

    if (data == nullptr || size < start + (size_t) bankSize)
    {
        loadFactoryBank (n);
        return;
    }

    const auto* bank = static_cast<const juce::uint8*> (data) + start;
    bankData.assign (bank, bank + bankSize);
}

//==============================================================================
juce::uint32 Bank_Program::setEditBuffer (const void* image, size_t size)
{
    // A null image gives a count of 0, so the buffer becomes all zeros. With size 100, bytes 100
    // to 255 become zero.
    const auto count = image != nullptr ? juce::jmin (size, imageSize) : (size_t) 0;

    editBuffer.fill (0);

    if (count > 0)
        std::memcpy (editBuffer.data(), image, count);

    editBufferSize = ProgramImage::size;
    // The revision is raised before it is returned, so the caller gets the new value. As a uint32
    // it wraps around after its maximum.
    return ++editBufferRevision;
}

void Bank_Program::copyEditBuffer (juce::uint8* dest, size_t size) const noexcept
{
    const auto count = juce::jmin (size, imageSize);

    if (dest != nullptr && count > 0)
        std::memcpy (dest, editBuffer.data(), count);
}

int Bank_Program::getEditBufferSize() const noexcept
{
    return editBufferSize;
}

juce::uint8 Bank_Program::getEditBufferByte (int position) const noexcept
{
    if (position < 0 || position >= ProgramImage::size)
        return 0;

    return editBuffer[(size_t) position];
}

void Bank_Program::setEditBufferBytes (int position, const juce::uint8* bytes, int count) noexcept
{
    // The test compares position with size - count rather than position + count. Position 250 with
    // count 6 ends at 255 and is written; count 7 is ignored.
    if (bytes == nullptr || count <= 0 || position < 0 || position > ProgramImage::size - count)
        return;

    std::copy_n (bytes, count, editBuffer.begin() + position);
    editBufferSize = ProgramImage::size;
}

juce::MemoryBlock Bank_Program::storeEditBuffer (int slot)
{
    // For a slot outside the bank the slot write is skipped, but the copy is still returned.
    if (isSlot (slot))
        writeSlot (slot, editBuffer.data(), editBuffer.size());

    return juce::MemoryBlock (editBuffer.data(), editBuffer.size());
}

//==============================================================================
void Bank_Program::setProgramName (int slot, const juce::String& newName)
{
    if (! isSlot (slot))
        return;

    // The name is built in a zeroed image, and only its name bytes reach the slot, so the rest of
    // the slot stays as it was.
    Image image {};
    ProgramImage::writeName (image.data(), image.size(), newName);

    writeSlot (slot, image.data() + ProgramImage::nameIndex, (size_t) ProgramImage::nameLength,
               (size_t) ProgramImage::nameIndex);
}

int Bank_Program::getProgramCategory (int slot) const noexcept
{
    if (! isSlot (slot))
        return 0;

    return ProgramImage::readCategory (bankData.data(), bankData.size(), slotOffset (slot));
}

void Bank_Program::setProgramCategory (int slot, int category)
{
    if (! isSlot (slot))
        return;

    // Only the low byte is kept: 300 is stored as 44.
    const auto value = (juce::uint8) (category & 0xFF);
    writeSlot (slot, &value, 1, (size_t) ProgramImage::categoryIndex);
}

void Bank_Program::setProgram (int slot, const void* image, size_t size)
{
    if (! isSlot (slot) || image == nullptr || size == 0)
        return;

    writeSlot (slot, static_cast<const juce::uint8*> (image), size);
}

void Bank_Program::copyProgram (int slot, juce::uint8* dest, size_t size) const noexcept
{
    const auto count = juce::jmin (size, imageSize);

    if (dest == nullptr || count == 0)
        return;

    // readSlot zero-fills for a slot outside the bank or past the data's end.
    readSlot (slot, dest, count);
}

juce::MemoryBlock Bank_Program::getBankData() const
{
    return bankData.empty() ? juce::MemoryBlock() : juce::MemoryBlock (bankData.data(), bankData.size());
}

int Bank_Program::getBankDataSize() const noexcept
{
    return (int) bankData.size();
}

//==============================================================================
void Bank_Program::writeSlot (int slot, const juce::uint8* bytes, size_t size, size_t offsetInSlot)
{
    // The assertion acts only in debug builds. The clamp below still bounds the copy to the slot.
    jassert (isSlot (slot) && offsetInSlot < imageSize);

    // A name write at nameIndex with nameLength bytes is clamped to what remains of the image
    // after the offset.
    const auto count = juce::jmin (size, imageSize - offsetInSlot);
    const auto slotEnd = slotOffset (slot + 1);

    // Never beyond 32768 bytes, so within the capacity reserved at construction.
    if (bankData.size() < slotEnd)
        bankData.resize (slotEnd, 0);

    std::memcpy (bankData.data() + slotOffset (slot) + offsetInSlot, bytes, count);
}

void Bank_Program::readSlot (int slot, juce::uint8* dest, size_t size) const noexcept
{
    // An invalid slot starts at the data's end, so nothing is copied and dest is all zeros.
    const auto start = isSlot (slot) ? slotOffset (slot) : bankData.size();
    const auto available = start < bankData.size() ? juce::jmin (size, bankData.size() - start)
                                                   : (size_t) 0;

    if (available > 0)
        std::memcpy (dest, bankData.data() + start, available);

    // Bytes past the available data read as zero.
    std::memset (dest + available, 0, size - available);
}
