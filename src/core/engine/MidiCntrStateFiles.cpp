// The controller state's files: the settings file, the bank data file and the ports file.
#include "core/engine/MidiCntrState.h"

#include "core/engine/writeBlockToFile.h"

namespace
{
constexpr const char* bankDataStartMarker = "*Mopho  Data >";   // 14 bytes
constexpr const char* bankDataEndMarker = "< Mopho  Data";      // 13 bytes

// A bank data file of this size or less holds no banks.
constexpr juce::int64 minBankDataFileSize = 1000;

// The ports file's separators, after the input name, the output name, the third name and
// the SysEx size.
constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

constexpr int numPortItems = 4;
const char* const defaultPortItems[numPortItems] = { "NONE", "NONE", "NONE", "0" };

// Bytes from..to - 1 as text, one character per byte, up to the first zero byte.
juce::String bytesToText (const juce::MemoryBlock& bytes, int from, int to)
{
    juce::String text;
    to = juce::jmin (to, (int) bytes.getSize());

    for (int i = juce::jmax (0, from); i < to && bytes[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);

    return text;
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
    writeTextToFile (joinSettings (settings.getItems()), file);
}

void MidiCntrState::readSettingsFileLocked (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String text;

    if (file.loadFileAsData (bytes))
        text = settingsTextFromBytes (bytes);

    if (text.length() < 6)
        text = {};

    auto items = SettingsList::split (text);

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

    if (file.existsAsFile())
        file.loadFileAsData (data);

    for (int n = 0; n < (int) synthBanks.size(); ++n)
    {
        if ((juce::int64) data.getSize() <= minBankDataFileSize)
            synthBanks[(size_t) n]->loadFactoryBank (n);
        else
            synthBanks[(size_t) n]->loadBankFromData (n, data);
    }
}

void MidiCntrState::saveBankDataFile()
{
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

    if (! file.existsAsFile())
        savePortSettings();

    if (! file.existsAsFile())
        return;

    if (mode == 1)
    {
        savePortSettings();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() < 3)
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

    juce::MemoryOutputStream out;

    for (int i = 0; i < numPortItems; ++i)
    {
        for (auto c : portNames[i])
            out.writeByte ((char) (c & 0xff));

        out.writeByte ((char) portSeparators[i]);
    }

    writeBlockToFile (out.getMemoryBlock(), portSettingsFilePath());
}

