// The controller state's files: the settings file, the bank data file and the ports file.
#include "core/engine/MidiCntrState.h"

#include "core/engine/FileReading.h"
#include "core/engine/writeBlockToFile.h"

namespace
{
constexpr const char* bankDataStartMarker = "*Mopho  Data >";   // 14 bytes
constexpr const char* bankDataEndMarker = "< Mopho  Data";      // 13 bytes
constexpr size_t bankDataStartMarkerSize = 14;
constexpr size_t bankDataEndMarkerSize = 13;

// The bank data file: the start marker, banks A, B and C, the end marker.
constexpr juce::int64 bankDataFileSize = (juce::int64) bankDataStartMarkerSize + 3 * Bank_Program::bankSize
                                         + (juce::int64) bankDataEndMarkerSize;    // 98331

// The settings and ports files hold a few hundred bytes; anything beyond this is not ours.
constexpr juce::int64 maxSettingsFileSize = 1 << 20;
constexpr juce::int64 maxPortsFileSize = 1 << 20;

// The ports file's separators, after the input name, the output name, the third name and
// the SysEx size.
constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

constexpr int numPortItems = 4;
const char* const defaultPortItems[numPortItems] = { "NONE", "NONE", "NONE", "0" };

// Bytes from..to - 1 as text, one character per byte, up to the first zero byte. Built in
// one go: appending character by character costs time in proportion to the square of the
// length.
juce::String bytesToText (const juce::MemoryBlock& bytes, int from, int to)
{
    to = juce::jmin (to, (int) bytes.getSize());
    from = juce::jmax (0, from);

    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) juce::jmax (0, to - from) + 1);

    for (int i = from; i < to && bytes[i] != 0; ++i)
        characters.push_back ((juce::juce_wchar) (juce::uint8) bytes[i]);

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

// Whether the bytes are a whole bank data file: its exact size and both its markers. Anything
// else would put programs at the wrong offsets or fill banks with whatever the bytes are.
bool isBankDataFile (const juce::MemoryBlock& data)
{
    if ((juce::int64) data.getSize() != bankDataFileSize)
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());

    return std::memcmp (bytes, bankDataStartMarker, bankDataStartMarkerSize) == 0
        && std::memcmp (bytes + data.getSize() - bankDataEndMarkerSize, bankDataEndMarker, bankDataEndMarkerSize) == 0;
}

// A settings file's text: UTF-8, or one character per byte when it is not valid UTF-8.
juce::String settingsTextFromBytes (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    if (juce::CharPointer_UTF8::isValidString (data, size))
        return juce::String::fromUTF8 (data, size);

    return bytesToText (bytes, 0, size);
}
} // namespace

//==============================================================================
void MidiCntrState::setDefaultSettings()
{
    settings.setItems (SettingsList::getDefaults());
}

void MidiCntrState::loadSaveSettings (int mode)
{
    const juce::ScopedLock sl (settings.getLock());
    const auto file = settingsFilePath();

    if (! file.existsAsFile())
    {
        // Only a first start has no list yet. Later, a file that has gone is written again
        // from the list in memory, which is what it should hold anyway.
        if (settings.size() == 0)
            setDefaultSettings();

        writeSettingsFileLocked (file);
        return;
    }

    if (mode == 1)
        writeSettingsFileLocked (file);
    else if (mode == 0)
        readSettingsFileLocked (file);
}

void MidiCntrState::writeSettingsFileLocked (const juce::File& file)
{
    if (keepSettingsFile)
        return;

    writeTextToFile (joinSettings (settings.getItems()), file);
}

void MidiCntrState::readSettingsFileLocked (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String text;

    switch (readWholeFile (file, maxSettingsFileSize, bytes))
    {
        case FileReadResult::read:
            text = settingsTextFromBytes (bytes);
            break;

        case FileReadResult::unreadable:
            // It stays as it is (its owner may mean it so): this session never writes it.
            keepSettingsFile = true;
            break;

        case FileReadResult::tooLarge:
            // Far beyond anything this list writes: kept aside under another name, and the
            // defaults take its place. Where it cannot be moved it is left alone.
            keepSettingsFile = moveFileAside (file) == juce::File();
            break;

        case FileReadResult::missing:
        case FileReadResult::notAFile:
            break;
    }

    if (text.length() < 6)
        text = {};

    // More items than a list holds are never needed, so the search stops there.
    auto items = SettingsList::split (text, SettingsList::numLoadedItems);

    if (items.size() > 2)
    {
        items.removeRange (SettingsList::numLoadedItems, items.size());
        settings.setItems (items);
    }
    else
    {
        setDefaultSettings();
        settingsDefaulted = true;
    }

    settings.appendItems (SettingsList::numLoadedItems - settings.size(), "0");
}

void MidiCntrState::loadBankDataFile()
{
    const auto file = bankDataFilePath();
    juce::MemoryBlock data;
    const auto result = readWholeFile (file, bankDataFileSize, data);
    const bool usable = result == FileReadResult::read && isBankDataFile (data);

    if (result == FileReadResult::unreadable)
    {
        // Left as it is, and never written over by this session.
        keepBankDataFile = true;
    }
    else if (! usable && (result == FileReadResult::tooLarge || (result == FileReadResult::read && ! data.isEmpty())))
    {
        // A damaged, cut or shifted file: kept under another name before the banks written
        // at shut-down take its place. Where it cannot be moved it is left alone.
        keepBankDataFile = moveFileAside (file) == juce::File();
    }

    for (int n = 0; n < (int) synthBanks.size(); ++n)
    {
        if (usable)
            synthBanks[(size_t) n]->loadBankFromData (n, data);
        else
            synthBanks[(size_t) n]->loadFactoryBank (n);
    }
}

void MidiCntrState::saveBankDataFile()
{
    if (keepBankDataFile)
        return;

    juce::MemoryOutputStream out;
    out.write (bankDataStartMarker, strlen (bankDataStartMarker));

    for (auto& bank : synthBanks)
    {
        // Each bank takes exactly its 32768 bytes, whatever it holds.
        auto data = bank->getBankData();
        data.setSize ((size_t) Bank_Program::bankSize, true);
        out.write (data.getData(), data.getSize());
    }

    out.write (bankDataEndMarker, strlen (bankDataEndMarker));
    writeBlockToFile (out.getMemoryBlock(), bankDataFilePath());
}

//==============================================================================
void MidiCntrState::fillMissingPortNames()
{
    while (portNames.size() < numPortItems)
        portNames.add (defaultPortItems[portNames.size()]);
}

void MidiCntrState::loadSavePortSettings (int mode)
{
    fillMissingPortNames();

    const auto file = portSettingsFilePath();

    // Saving, or no file yet: it is written from portNames (the defaults on a first start),
    // which is all a read of it would give back.
    if (mode == 1 || ! file.existsAsFile())
    {
        savePortSettings();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock bytes;
    const auto result = readWholeFile (file, maxPortsFileSize, bytes);

    if (result == FileReadResult::unreadable)
    {
        // Left as it is, and never written over by this session.
        keepPortsFile = true;
        return;
    }

    if (result == FileReadResult::tooLarge)
    {
        // Not a ports file of ours: kept aside under another name, and written anew.
        keepPortsFile = moveFileAside (file) == juce::File();
        savePortSettings();
        return;
    }

    if (result != FileReadResult::read || bytes.getSize() < 3)
    {
        savePortSettings();
        return;
    }

    int position[numPortItems];

    for (int i = 0; i < numPortItems; ++i)
    {
        position[i] = -1;

        for (int k = (int) bytes.getSize(); --k >= 0;)
        {
            if ((juce::uint8) bytes[k] == portSeparators[i])
            {
                position[i] = k;
                break;
            }
        }
    }

    const int inputEnd = position[0], outputEnd = position[1], thirdEnd = position[2], sizeEnd = position[3];

    if (inputEnd > 0)
        portNames.set (0, bytesToText (bytes, 0, inputEnd));

    // The output and third names are taken only when their separators stand in order.
    if (thirdEnd > 0 && inputEnd >= 0 && inputEnd < outputEnd && outputEnd < thirdEnd)
    {
        portNames.set (1, bytesToText (bytes, inputEnd + 1, outputEnd));
        portNames.set (2, bytesToText (bytes, outputEnd + 1, thirdEnd));
    }

    portNames.set (3, "0");

    if (sizeEnd > 0)
    {
        const int value = SettingsList::toInt (bytesToText (bytes, juce::jmax (thirdEnd, 0) + 1, sizeEnd));
        portNames.set (3, juce::String (value));

        if (value != 0)
            ports->setSysexSizeChoice (value);
    }
}

void MidiCntrState::savePortSettings()
{
    while (portNames.size() < numPortItems)
        portNames.add ({});

    portNames.set (3, juce::String (ports->getSysexSizeChoice()));

    if (keepPortsFile)
        return;

    juce::MemoryOutputStream out;

    for (int i = 0; i < numPortItems; ++i)
    {
        for (auto c : portNames[i])
            out.writeByte ((char) (c & 0xff));

        out.writeByte ((char) portSeparators[i]);
    }

    writeBlockToFile (out.getMemoryBlock(), portSettingsFilePath());
}

