// The program image's layout, names, categories and location text.
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    // Builds a string from code points, adding the terminator that CharPointer_UTF32 needs, so
    // cases can hold characters beyond ASCII without relying on the source encoding.
    juce::String fromUtf32 (std::initializer_list<juce::juce_wchar> chars)
    {
        std::vector<juce::juce_wchar> buffer (chars);
        buffer.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (buffer.data()));
    }

    // Copies the nameLength name bytes of the slot that starts offset bytes into the data.
    std::vector<juce::uint8> nameBytes (const std::vector<juce::uint8>& image, size_t offset = 0)
    {
        const auto start = image.begin() + (std::ptrdiff_t) (offset + ProgramImage::nameIndex);
        return { start, start + ProgramImage::nameLength };
    }

    std::vector<juce::uint8> asBytes (const char* text)
    {
        // Leaves out the terminator so the vector compares equal to the raw name bytes.
        return { text, text + std::strlen (text) };
    }
}

// A step is stored at 120 + 16 × track + step, so the last step, 183, is followed directly by the
// name at 184. The name then ends at 200, which makes it 16 bytes long.
TEST (ProgramImageLayout, SequencerStepsAndNameFollowTheImageLayout)
{
    EXPECT_EQ (ProgramImage::sequencerStepIndex (0, 0), 120);
    EXPECT_EQ (ProgramImage::sequencerStepIndex (1, 0), 136);
    EXPECT_EQ (ProgramImage::sequencerStepIndex (3, 15), 183);
    EXPECT_EQ (ProgramImage::sequencerStepIndex (3, 15) + 1, ProgramImage::nameIndex);
    EXPECT_EQ (ProgramImage::nameIndex + ProgramImage::nameLength, 200);
}

// writeName pads with spaces to 16 characters, cuts longer text and replaces characters it cannot
// store with a space. The 0xAA fill at 183 and 200 shows that neither neighbour of the name is
// touched. For example, é (0xE9) lies above 159 and becomes a space, giving "Tub  Bass".
TEST (ProgramName, WritingFitsTheTextAndReplacesCharactersOutsideTheStoredRange)
{
    struct Case
    {
        const char* what;
        juce::String text;
        const char* stored;
    };

    const Case cases[] =
    {
        { "accented fourth char", fromUtf32 ({ 'T', 'u', 'b', 0xE9, ' ', 'B', 'a', 's', 's' }), "Tub  Bass       " },
        { "twenty chars", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP" },
        { "exactly sixteen", "Bright Bass 0001", "Bright Bass 0001" },
        { "empty", "", "                " },
        { "case kept", "aBc", "aBc             " },
        { "tab and newline", "a\tb\nc", "a b c           " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<juce::uint8> image (ProgramImage::size, 0xAA);
        ProgramImage::writeName (image.data(), image.size(), c.text);

        EXPECT_EQ (nameBytes (image), asBytes (c.stored));
        EXPECT_EQ (image[183], 0xAA);
        EXPECT_EQ (image[200], 0xAA);
        EXPECT_EQ (ProgramImage::readName (image.data(), image.size()), juce::String (c.stored));
    }
}

// Code points 20..159 are stored as they are, with both ends included. 19 and everything from 160
// up, including characters beyond one byte, become 32, and the unused tail is padded with 32.
TEST (ProgramName, StoredRangeRunsFromCodePoint20To159)
{
    std::vector<juce::uint8> image (ProgramImage::size, 0);
    ProgramImage::writeName (image.data(), image.size(),
                             fromUtf32 ({ 19, 20, 126, 127, 128, 159, 160, 0xFF, 0x20AC, 0x1F600 }));

    const std::vector<juce::uint8> expected { 32, 20, 126, 127, 128, 159, 32, 32, 32, 32,
                                              32, 32, 32, 32, 32, 32 };
    EXPECT_EQ (nameBytes (image), expected);
}

// Zero bytes are dropped rather than ending the name. Zeroing byte 4 of "Fat Bass  Lead  " gives
// the 15-character "Fat ass  Lead  ". High bytes become the Latin-1 code point of the same value,
// and an all-zero name reads as an empty string.
TEST (ProgramName, ReadingSkipsZeroBytesAndMapsHighBytesToLatin1)
{
    std::vector<juce::uint8> image (ProgramImage::size, 0);
    const char* stored = "Fat Bass  Lead  ";
    std::copy (stored, stored + 16, image.begin() + ProgramImage::nameIndex);

    image[ProgramImage::nameIndex + 4] = 0;
    EXPECT_EQ (ProgramImage::readName (image.data(), image.size()), "Fat ass  Lead  ");

    image[ProgramImage::nameIndex + 4] = 0xE9;
    image[ProgramImage::nameIndex + 5] = 0x80;
    EXPECT_EQ (ProgramImage::readName (image.data(), image.size()),
               fromUtf32 ({ 'F', 'a', 't', ' ', 0xE9, 0x80, 's', 's', ' ', ' ', 'L', 'e', 'a', 'd', ' ', ' ' }));

    std::fill (image.begin(), image.end(), 0);
    EXPECT_EQ (ProgramImage::readName (image.data(), image.size()), juce::String());
}

// The offset selects a bank slot; slot 1 was never written and reads empty. A 189-byte buffer
// holds only 5 name bytes, so the write stops at the buffer's end and the read gives "Trunc". An
// offset past the data, or null data of size 0, reads as empty.
TEST (ProgramName, BankSlotsShareTheRuleAndBytesPastTheDataReadAsZero)
{
    std::vector<juce::uint8> bank (3 * ProgramImage::size, 0);
    ProgramImage::writeName (bank.data(), bank.size(), "Slot Two", 2 * ProgramImage::size);

    EXPECT_EQ (nameBytes (bank, 2 * ProgramImage::size), asBytes ("Slot Two        "));
    EXPECT_EQ (ProgramImage::readName (bank.data(), bank.size(), 2 * ProgramImage::size), "Slot Two        ");
    EXPECT_EQ (ProgramImage::readName (bank.data(), bank.size(), 1 * ProgramImage::size), juce::String());

    // Data that ends inside the name: the missing bytes read as zero, and a write stops there.
    std::vector<juce::uint8> shortImage (ProgramImage::nameIndex + 5, 0);
    ProgramImage::writeName (shortImage.data(), shortImage.size(), "Truncated");
    EXPECT_EQ (ProgramImage::readName (shortImage.data(), shortImage.size()), "Trunc");

    EXPECT_EQ (ProgramImage::readName (bank.data(), bank.size(), 5 * ProgramImage::size), juce::String());
    EXPECT_EQ (ProgramImage::readName (nullptr, 0), juce::String());
}

// Only 0..25 have names; 26 and above and negative values give an empty text rather than reading
// past the table.
TEST (SoundCategory, NamesAreBoundsChecked)
{
    const std::pair<int, const char*> cases[] =
    {
        { 0, "- Not Assigned -" }, { 1, "Keys" }, { 13, "Instruments" }, { 24, "Pads" },
        { 25, "Arpeggiator" }, { 26, "" }, { 30, "" }, { 255, "" }, { -1, "" },
    };

    for (const auto& [category, text] : cases)
        EXPECT_EQ (ProgramImage::getCategoryName (category), juce::String (text)) << category;

    // The name table ends with a null entry at numSoundCategories.
    EXPECT_EQ (kSoundCategories[ProgramImage::numSoundCategories], nullptr);
}

// readCategory takes byte 117 of the slot at the offset and gives 0 when the data does not reach
// that byte. A size of 117 lacks the byte and gives 0, while 118 includes it and gives 7. The
// value is not range-checked on reading, so 200 comes back, and its name is empty.
TEST (SoundCategory, ReadFromByte117AndZeroForShortData)
{
    std::vector<juce::uint8> bank (2 * ProgramImage::size, 0);
    bank[117] = 7;
    bank[ProgramImage::size + 117] = 200;

    EXPECT_EQ (ProgramImage::readCategory (bank.data(), bank.size()), 7);
    EXPECT_EQ (ProgramImage::readCategory (bank.data(), bank.size(), ProgramImage::size), 200);
    EXPECT_EQ (ProgramImage::readCategory (bank.data(), bank.size(), 2 * ProgramImage::size), 0);
    EXPECT_EQ (ProgramImage::readCategory (bank.data(), 117), 0);
    EXPECT_EQ (ProgramImage::readCategory (bank.data(), 118), 7);
    EXPECT_EQ (ProgramImage::getCategoryName (ProgramImage::readCategory (bank.data(), bank.size(), ProgramImage::size)),
               juce::String());
}

// The bank becomes a letter from 'A' and the program number is shown one-based in three digits, so
// (1, 99) gives "B:100".
TEST (ProgramLocation, TextIsTheBankLetterAndTheProgramNumberInThreeDigits)
{
    struct Case { int bank, program; const char* text; };
    const Case cases[] = { { 0, 0, "A:001" }, { 0, 9, "A:010" }, { 1, 99, "B:100" }, { 2, 127, "C:128" } };

    for (const auto& c : cases)
        EXPECT_EQ (ProgramLocation::text (c.bank, c.program), juce::String (c.text));
}
