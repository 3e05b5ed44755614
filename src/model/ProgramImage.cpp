// The program image's name and category rules, and the sound category names.
#include "model/ProgramImage.h"

// Indexed by the category byte; the final nullptr ends the list for code that walks it without a
// count, and getCategoryName stops before it.
const char* const kSoundCategories[ProgramImage::numSoundCategories + 1] =
{
    "- Not Assigned -", "Keys", "Organs", "Strings", "Soft Lead", "Bright Lead", "Res Lead",
    "Sync", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass", "Instruments",
    "Evolution", "Motion", "Synth", "Vox", "Bells", "Harmonics", "Sequence", "Percussion",
    "Noise", "Sound FX", "Pads", "Arpeggiator",
    nullptr
};

juce::String ProgramImage::fitName (const juce::String& name)
{
    // For example "Bass" becomes "Bass" and 12 spaces, and a 20-character name keeps only its
    // first 16 characters.
    return name.substring (0, nameLength).paddedRight (' ', nameLength);
}

void ProgramImage::writeName (juce::uint8* data, size_t dataSize, const juce::String& name,
                              size_t imageOffset)
{
    const auto fitted = fitName (name);
    auto chars = fitted.getCharPointer();

    for (size_t i = 0; i < (size_t) nameLength; ++i)
    {
        const auto c = chars.getAndAdvance();
        const auto pos = imageOffset + (size_t) nameIndex + i;

        // A character outside 20..159, such as a tab (9) or 'é' (233), is stored as a space rather
        // than cut down to a byte.
        if (pos < dataSize)
            data[pos] = (c >= 20 && c <= 159) ? (juce::uint8) c : (juce::uint8) ' ';
    }
}

juce::String ProgramImage::readName (const juce::uint8* data, size_t dataSize, size_t imageOffset)
{
    // A zero byte is skipped rather than ending the text, so bytes 'A', 0, 'B' read as "AB"; the
    // spare zero entry ends the UTF-32 text even when all 16 bytes are set.
    juce::juce_wchar chars[nameLength + 1] = {};
    int numChars = 0;

    for (size_t i = 0; i < (size_t) nameLength; ++i)
    {
        const auto pos = imageOffset + (size_t) nameIndex + i;
        const auto b = pos < dataSize ? data[pos] : (juce::uint8) 0;

        if (b != 0)
            chars[numChars++] = (juce::juce_wchar) b;
    }

    return juce::String (juce::CharPointer_UTF32 (chars));
}

int ProgramImage::readCategory (const juce::uint8* data, size_t dataSize, size_t imageOffset)
{
    const auto pos = imageOffset + (size_t) categoryIndex;
    return pos < dataSize ? (int) data[pos] : 0;
}

juce::String ProgramImage::getCategoryName (int category)
{
    // Only 0..25 index the table, so neither a negative category nor 26, the nullptr entry, is
    // read.
    if (category < 0 || category >= numSoundCategories)
        return {};

    return kSoundCategories[category];
}
