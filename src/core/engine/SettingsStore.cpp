// The settings store: the settings and ports files, read at start and written with this
// instance's own changes only, and the options taken from the list.
#include "core/engine/SettingsStore.h"

#include "core/engine/FileReading.h"
#include "core/engine/FolderLock.h"
#include "core/engine/MidiDelay.h"

namespace
{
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

// A settings file's text: UTF-8, or one character per byte when it is not valid UTF-8.
juce::String settingsTextFromBytes (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    if (juce::CharPointer_UTF8::isValidString (data, size))
        return juce::String::fromUTF8 (data, size);

    return bytesToText (bytes, 0, size);
}

// The items of a settings file (at most maxItems when it is not negative); none when its
// text is shorter than 6 characters.
juce::StringArray settingsItemsFromBytes (const juce::MemoryBlock& bytes, int maxItems = -1)
{
    const auto text = settingsTextFromBytes (bytes);
    return text.length() < 6 ? juce::StringArray() : SettingsList::split (text, maxItems);
}

// Whether items read from a file make a settings list: two or fewer say the file is damaged.
bool isSettingsList (const juce::StringArray& items)
{
    return items.size() > 2;
}

// What a file holds now, with our changed items put in: items beyond its end come from ours.
juce::StringArray withChangedItems (juce::StringArray onDisk, const juce::StringArray& ours,
                                    const juce::Array<int>& changed)
{
    while (onDisk.size() < ours.size())
        onDisk.add (ours[onDisk.size()]);

    for (auto index : changed)
        if (juce::isPositiveAndBelow (index, ours.size()))
            onDisk.set (index, ours[index]);

    return onDisk;
}

// Items 0..3 of the ports file's bytes go into items (which holds at least four): a field
// whose separators are missing or out of order leaves its item as it was, and item 3 is
// "0" without its separator.
void readPortsFileItems (const juce::MemoryBlock& bytes, juce::StringArray& items)
{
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
        items.set (0, bytesToText (bytes, 0, inputEnd));

    // The output and third names are taken only when their separators stand in order.
    if (thirdEnd > 0 && inputEnd >= 0 && inputEnd < outputEnd && outputEnd < thirdEnd)
    {
        items.set (1, bytesToText (bytes, inputEnd + 1, outputEnd));
        items.set (2, bytesToText (bytes, outputEnd + 1, thirdEnd));
    }

    items.set (3, "0");

    if (sizeEnd > 0)
        items.set (3, juce::String (SettingsList::toInt (bytesToText (bytes, juce::jmax (thirdEnd, 0) + 1, sizeEnd))));
}

// The ports file's bytes: each item, one byte per character, closed by its separator.
juce::MemoryBlock portsFileBytes (const juce::StringArray& items)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < numPortItems; ++i)
    {
        for (auto c : items[i])
            out.writeByte ((char) (c & 0xff));

        out.writeByte ((char) portSeparators[i]);
    }

    return out.getMemoryBlock();
}
} // namespace

static_assert (SettingsStore::numUserDelays == userDelayIndex + 1, "a delay per sample-rate code, then the USER one");

//==============================================================================
SettingsStore::SettingsStore (juce::File folder, bool isLogic)
    : settingsFolder (std::move (folder)),
      hostIsLogic (isLogic)
{
}

juce::File SettingsStore::getDefaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("VelkorSettings");
}

void SettingsStore::readAtStart()
{
    for (auto& value : globalParams)
        value = 0;

    loadSettingsFile();
    list.appendItems (numExtraSettingsItems, "0");

    const int channel = list.getIntItem (SettingsList::midiChannelItem);

    if (channel >= 1 && channel <= 16)
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        list.setItem (SettingsList::midiChannelItem, "1");
    }
}

void SettingsStore::takeOptions()
{
    clockOn = list.getIntItem (SettingsList::clockItem) == 1;
    thruHostToSynth = true;
    thruSynthToHost = list.getIntItem (SettingsList::thruSynthToHostItem) == 1;

    {
        const juce::ScopedLock sl (list.getLock());

        if (list.getIntItem (SettingsList::firstStartItem) != SettingsList::firstStartDone)
        {
            list.setItem (SettingsList::firstStartItem, juce::String (SettingsList::firstStartDone));

            for (int i = 0; i < numSampleRateCodes; ++i)
                list.setItem (SettingsList::firstUserDelayItem + i, "0");

            list.setItem (SettingsList::midiDelayModeItem, juce::String (mediumMidiDelay));
            list.setItem (SettingsList::userDelayItem, "0");
        }
    }

    midiDelayMode = hostIsLogic ? list.getIntItem (SettingsList::midiDelayModeItem) : 0;

    // The delays the latency settings offer run from 0 to 1000 ms; an item beyond them (a
    // damaged or hand-edited file) would hold back every edit for as long as it says, so it
    // is kept within them and written back so.
    const auto readUserDelay = [this] (int item)
    {
        const int stored = list.getIntItem (item);
        const int ms = clampUserMidiDelay (stored);

        if (ms != stored)
            list.setItem (item, juce::String (ms));

        return ms;
    };

    for (int i = 0; i < numSampleRateCodes; ++i)
        userDelays[(size_t) i] = readUserDelay (SettingsList::firstUserDelayItem + i);

    userDelays[userDelayIndex] = readUserDelay (SettingsList::userDelayItem);
}

void SettingsStore::saveIfRequested()
{
    if (savePending.exchange (false))
        saveSettingsFile();
}

//==============================================================================
int SettingsStore::getUserDelay (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numUserDelays) ? userDelays[(size_t) index].load() : 0;
}

void SettingsStore::setUserDelay (int index, int ms) noexcept
{
    if (juce::isPositiveAndBelow (index, numUserDelays))
        userDelays[(size_t) index] = ms;
}

int SettingsStore::getGlobalParam (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, numGlobalParams) ? (int) globalParams[(size_t) row].load() : 0;
}

void SettingsStore::setGlobalParam (int row, int value) noexcept
{
    if (juce::isPositiveAndBelow (row, numGlobalParams))
        globalParams[(size_t) row] = (juce::uint8) (value & 0xFF);
}

//==============================================================================
void SettingsStore::setDefaultSettings()
{
    list.setItems (SettingsList::getDefaults());
}

void SettingsStore::loadSettingsFile()
{
    const juce::ScopedLock sl (list.getLock());
    readSettingsFileLocked (settingsFilePath());
}

void SettingsStore::saveSettingsFile()
{
    const juce::ScopedLock sl (list.getLock());
    saveSettingsFileLocked (settingsFilePath());
}

bool SettingsStore::writeSettingsFileLocked (const juce::File& file, const juce::StringArray& items)
{
    if (settingsFileGuard.isKept() || ! settingsFileGuard.tookWrite (file, writeWholeFile (textFileBytes (SettingsList::join (items)), file)))
        return false;

    list.forgetChanges();
    return true;
}

void SettingsStore::readSettingsFileLocked (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto result = readWholeFile (file, maxSettingsFileSize, bytes);

    if (result == FileReadResult::missing)
    {
        // Only a first start has no list yet; a file that went meanwhile is made again from
        // the list in memory.
        if (list.size() == 0)
            setDefaultSettings();

        writeSettingsFileLocked (file, list.getItems());
    }
    else
    {
        // More items than a list holds are never needed, so the search stops there.
        const auto items = result == FileReadResult::read ? settingsItemsFromBytes (bytes, SettingsList::numLoadedItems)
                                                          : juce::StringArray();

        if (isSettingsList (items))
        {
            list.setItems (items);
        }
        else
        {
            setDefaultSettings();
            settingsDefaulted = true;

            // The defaults take the place of a damaged file, once it is kept aside.
            const bool mayWrite = result == FileReadResult::read ? settingsFileGuard.moveDamagedAside (file)
                                                                 : settingsFileGuard.mayWriteAfterReading (file, result);

            if (mayWrite)
                writeSettingsFileLocked (file, list.getItems());
        }
    }

    list.appendItems (SettingsList::numLoadedItems - list.size(), "0");
}

void SettingsStore::saveSettingsFileLocked (const juce::File& file)
{
    if (settingsFileGuard.isKept() || ! list.hasChanges())
        return;

    const ScopedFolderLock folderLock (settingsFolder);
    auto items = list.getItems();
    juce::MemoryBlock bytes;

    const auto result = readWholeFile (file, maxSettingsFileSize, bytes);

    if (! settingsFileGuard.mayWriteAfterReading (file, result))
        return;

    if (result == FileReadResult::read)
    {
        // Another instance may have written it since: only our changes go over it.
        const auto onDisk = settingsItemsFromBytes (bytes);

        if (isSettingsList (onDisk))
            items = withChangedItems (onDisk, items, list.getChangedItems());
        else if (! settingsFileGuard.moveDamagedAside (file))
            return;
    }

    writeSettingsFileLocked (file, items);
}

//==============================================================================
void SettingsStore::fillMissingPortNames()
{
    while (portNames.size() < numPortItems)
        portNames.add (defaultPortItems[portNames.size()]);
}

void SettingsStore::setPortName (int item, const juce::String& name)
{
    fillMissingPortNames();
    portNames.set (item, name);
}

int SettingsStore::loadPortsFile (int sysexSizeChoice)
{
    fillMissingPortNames();

    const auto file = portSettingsFilePath();
    juce::MemoryBlock bytes;

    const auto result = readWholeFile (file, maxPortsFileSize, bytes);

    if (result == FileReadResult::read && bytes.getSize() >= 3)
    {
        readPortsFileItems (bytes, portNames);
        portsOnDisk = portNames;
        return SettingsList::toInt (portNames[3]);
    }

    // One above the cap is not a ports file of ours: kept aside under another name.
    if (! portsFileGuard.mayWriteAfterReading (file, result))
        return 0;

    // No file yet, or none worth reading (too short to hold anything, or too large): it is
    // made from portNames (the defaults on a first start), which is all a read of it would
    // give back.
    portNames.set (3, juce::String (sysexSizeChoice));
    writePortsFile (file, portNames);
    return 0;
}

bool SettingsStore::writePortsFile (const juce::File& file, const juce::StringArray& items)
{
    if (portsFileGuard.isKept() || ! portsFileGuard.tookWrite (file, writeWholeFile (portsFileBytes (items), file)))
        return false;

    portsOnDisk = items;
    return true;
}

void SettingsStore::savePortsFile (int sysexSizeChoice)
{
    fillMissingPortNames();
    portNames.set (3, juce::String (sysexSizeChoice));

    if (portsFileGuard.isKept())
        return;

    juce::Array<int> changed;

    for (int i = 0; i < numPortItems; ++i)
        if (portsOnDisk.size() < numPortItems || portNames[i] != portsOnDisk[i])
            changed.add (i);

    if (changed.isEmpty())
        return;

    const ScopedFolderLock folderLock (settingsFolder);
    const auto file = portSettingsFilePath();
    auto items = portNames;
    juce::MemoryBlock bytes;

    const auto result = readWholeFile (file, maxPortsFileSize, bytes);

    if (! portsFileGuard.mayWriteAfterReading (file, result))
        return;

    if (result == FileReadResult::read && bytes.getSize() >= 3)
    {
        // Another instance may have written it since: only our changed items go over it.
        items = portsOnDisk.size() >= numPortItems ? portsOnDisk : portNames;
        readPortsFileItems (bytes, items);

        for (auto i : changed)
            items.set (i, portNames[i]);
    }

    items.removeRange (numPortItems, items.size());
    writePortsFile (file, items);
}
