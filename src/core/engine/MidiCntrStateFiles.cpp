// The controller state's files: the settings file, the bank data file and the ports file,
// read at start and written with this instance's own changes only.
#include "core/engine/MidiCntrState.h"

#include "core/engine/FileReading.h"
#include "core/engine/FolderLock.h"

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

// The three banks' part of a whole bank data file.
juce::MemoryBlock banksOfFile (const juce::MemoryBlock& file)
{
    return juce::MemoryBlock (static_cast<const char*> (file.getData()) + bankDataStartMarkerSize,
                              (size_t) (3 * Bank_Program::bankSize));
}

// A whole bank data file around the three banks' bytes.
juce::MemoryBlock bankDataFileBytes (const juce::MemoryBlock& banks)
{
    juce::MemoryOutputStream out ((size_t) bankDataFileSize);
    out.write (bankDataStartMarker, bankDataStartMarkerSize);
    out.write (banks.getData(), banks.getSize());
    out.write (bankDataEndMarker, bankDataEndMarkerSize);
    return out.getMemoryBlock();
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

//==============================================================================
bool& MidiCntrState::keepFlag (StateFile which) noexcept
{
    switch (which)
    {
        case StateFile::settings:   return keepSettingsFile;
        case StateFile::ports:      return keepPortsFile;
        case StateFile::bankData:   break;
    }

    return keepBankDataFile;
}

void MidiCntrState::leaveFileAlone (StateFile which, const juce::File& file, FileProblem problem)
{
    keepFlag (which) = true;
    fileNotices.add ({ which, problem, file, {} });
}

bool MidiCntrState::moveDamagedFileAside (StateFile which, const juce::File& file)
{
    // The user's own wish comes first: a read-only file stays, damaged or not.
    if (isReadOnlyFile (file))
    {
        leaveFileAlone (which, file, FileProblem::readOnly);
        return false;
    }

    const auto aside = moveFileAside (file);

    if (aside == juce::File())
    {
        leaveFileAlone (which, file, FileProblem::damagedKept);
        return false;
    }

    fileNotices.add ({ which, FileProblem::movedAside, file, aside });
    return true;
}

bool MidiCntrState::tookWrite (StateFile which, const juce::File& file, FileWriteResult result)
{
    switch (result)
    {
        case FileWriteResult::written:
            return true;

        case FileWriteResult::notAFile:
            leaveFileAlone (which, file, FileProblem::notAFile);
            return false;

        case FileWriteResult::readOnly:
            leaveFileAlone (which, file, FileProblem::readOnly);
            return false;

        case FileWriteResult::failed:
            // Perhaps only for now (a full disk): a later save tries again.
            fileNotices.add ({ which, FileProblem::notSaved, file, {} });
            return false;
    }

    return false;
}

//==============================================================================
void MidiCntrState::setDefaultSettings()
{
    settings.setItems (SettingsList::getDefaults());
}

void MidiCntrState::loadSaveSettings (int mode)
{
    const juce::ScopedLock sl (settings.getLock());

    if (mode == 0)
        readSettingsFileLocked (settingsFilePath());
    else if (mode == 1)
        saveSettingsFileLocked (settingsFilePath());
}

bool MidiCntrState::writeSettingsFileLocked (const juce::File& file, const juce::StringArray& items)
{
    if (keepSettingsFile || ! tookWrite (StateFile::settings, file, writeWholeFile (textFileBytes (SettingsList::join (items)), file)))
        return false;

    settings.forgetChanges();
    return true;
}

void MidiCntrState::readSettingsFileLocked (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto result = readWholeFile (file, maxSettingsFileSize, bytes);

    if (result == FileReadResult::missing)
    {
        // Only a first start has no list yet; a file that went meanwhile is made again from
        // the list in memory.
        if (settings.size() == 0)
            setDefaultSettings();

        writeSettingsFileLocked (file, settings.getItems());
    }
    else
    {
        // More items than a list holds are never needed, so the search stops there.
        const auto items = result == FileReadResult::read ? settingsItemsFromBytes (bytes, SettingsList::numLoadedItems)
                                                          : juce::StringArray();

        if (isSettingsList (items))
        {
            settings.setItems (items);
        }
        else
        {
            setDefaultSettings();
            settingsDefaulted = true;

            if (result == FileReadResult::unreadable || result == FileReadResult::notAFile)
                leaveFileAlone (StateFile::settings, file, result == FileReadResult::unreadable ? FileProblem::unreadable
                                                                                                 : FileProblem::notAFile);
            else if (moveDamagedFileAside (StateFile::settings, file))
                writeSettingsFileLocked (file, settings.getItems());     // the defaults take its place
        }
    }

    settings.appendItems (SettingsList::numLoadedItems - settings.size(), "0");
}

void MidiCntrState::saveSettingsFileLocked (const juce::File& file)
{
    if (keepSettingsFile || ! settings.hasChanges())
        return;

    const ScopedFolderLock folderLock (settingsFolder);
    auto items = settings.getItems();
    juce::MemoryBlock bytes;

    switch (readWholeFile (file, maxSettingsFileSize, bytes))
    {
        case FileReadResult::read:
        {
            // Another instance may have written it since: only our changes go over it.
            const auto onDisk = settingsItemsFromBytes (bytes);

            if (isSettingsList (onDisk))
                items = withChangedItems (onDisk, items, settings.getChangedItems());
            else if (! moveDamagedFileAside (StateFile::settings, file))
                return;

            break;
        }

        case FileReadResult::tooLarge:
            if (! moveDamagedFileAside (StateFile::settings, file))
                return;

            break;

        case FileReadResult::missing:
            break;

        case FileReadResult::unreadable:
            leaveFileAlone (StateFile::settings, file, FileProblem::unreadable);
            return;

        case FileReadResult::notAFile:
            leaveFileAlone (StateFile::settings, file, FileProblem::notAFile);
            return;
    }

    writeSettingsFileLocked (file, items);
}

//==============================================================================
juce::MemoryBlock MidiCntrState::getAllBankData() const
{
    juce::MemoryOutputStream out ((size_t) (3 * Bank_Program::bankSize));

    for (auto& bank : synthBanks)
    {
        // Each bank takes exactly its 32768 bytes, whatever it holds.
        auto data = bank->getBankData();
        data.setSize ((size_t) Bank_Program::bankSize, true);
        out.write (data.getData(), data.getSize());
    }

    return out.getMemoryBlock();
}

void MidiCntrState::loadBankDataFile()
{
    const auto file = bankDataFilePath();
    juce::MemoryBlock data;
    const auto result = readWholeFile (file, bankDataFileSize, data);
    const bool usable = result == FileReadResult::read && isBankDataFile (data);

    for (int n = 0; n < (int) synthBanks.size(); ++n)
    {
        if (usable)
            synthBanks[(size_t) n]->loadBankFromData (n, data);
        else
            synthBanks[(size_t) n]->loadFactoryBank (n);
    }

    banksOnDisk = getAllBankData();

    switch (result)
    {
        case FileReadResult::read:
            // A damaged, cut or shifted file is kept under another name before the banks
            // written at shut-down take its place; an empty one holds nothing to keep.
            if (! usable)
                bankDataFileWanted = data.isEmpty() || moveDamagedFileAside (StateFile::bankData, file);

            break;

        case FileReadResult::tooLarge:
            bankDataFileWanted = moveDamagedFileAside (StateFile::bankData, file);
            break;

        case FileReadResult::missing:
            bankDataFileWanted = true;
            break;

        case FileReadResult::unreadable:
            leaveFileAlone (StateFile::bankData, file, FileProblem::unreadable);
            break;

        case FileReadResult::notAFile:
            leaveFileAlone (StateFile::bankData, file, FileProblem::notAFile);
            break;
    }
}

void MidiCntrState::saveBankDataFile()
{
    if (keepBankDataFile)
        return;

    const auto ours = getAllBankData();
    const auto slotBytes = (size_t) ProgramImage::size;
    const auto numSlots = ours.getSize() / slotBytes;

    const auto slotChanged = [&] (size_t slot)
    {
        return banksOnDisk.getSize() != ours.getSize()
            || std::memcmp (ours.begin() + slot * slotBytes, banksOnDisk.begin() + slot * slotBytes, slotBytes) != 0;
    };

    std::vector<size_t> changedSlots;

    for (size_t slot = 0; slot < numSlots; ++slot)
        if (slotChanged (slot))
            changedSlots.push_back (slot);

    if (changedSlots.empty() && ! bankDataFileWanted)
        return;

    const ScopedFolderLock folderLock (settingsFolder);
    const auto file = bankDataFilePath();
    auto banks = ours;
    bool fileHoldsThem = false;
    juce::MemoryBlock onDisk;

    switch (readWholeFile (file, bankDataFileSize, onDisk))
    {
        case FileReadResult::read:
            if (isBankDataFile (onDisk))
            {
                // Another instance may have written it since: only our changed programs go
                // over it.
                const auto theirs = banksOfFile (onDisk);
                banks = theirs;

                for (auto slot : changedSlots)
                    banks.copyFrom (ours.begin() + slot * slotBytes, (int) (slot * slotBytes), slotBytes);

                fileHoldsThem = banks == theirs;
            }
            else if (! onDisk.isEmpty() && ! moveDamagedFileAside (StateFile::bankData, file))
            {
                return;
            }

            break;

        case FileReadResult::tooLarge:
            if (! moveDamagedFileAside (StateFile::bankData, file))
                return;

            break;

        case FileReadResult::missing:
            break;

        case FileReadResult::unreadable:
            leaveFileAlone (StateFile::bankData, file, FileProblem::unreadable);
            return;

        case FileReadResult::notAFile:
            leaveFileAlone (StateFile::bankData, file, FileProblem::notAFile);
            return;
    }

    if (! fileHoldsThem && ! tookWrite (StateFile::bankData, file, writeWholeFile (bankDataFileBytes (banks), file)))
        return;

    banksOnDisk = banks;
    bankDataFileWanted = false;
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

    if (mode == 1)
    {
        savePortSettings();
        return;
    }

    if (mode != 0)
        return;

    const auto file = portSettingsFilePath();
    juce::MemoryBlock bytes;

    switch (readWholeFile (file, maxPortsFileSize, bytes))
    {
        case FileReadResult::read:
            if (bytes.getSize() >= 3)
            {
                readPortsFileItems (bytes, portNames);
                portsOnDisk = portNames;

                if (const int sysexSize = SettingsList::toInt (portNames[3]); sysexSize != 0)
                    ports->setSysexSizeChoice (sysexSize);

                return;
            }

            break;      // too short to hold anything: written anew

        case FileReadResult::tooLarge:
            // Not a ports file of ours: kept aside under another name, and written anew.
            if (! moveDamagedFileAside (StateFile::ports, file))
                return;

            break;

        case FileReadResult::missing:
            break;

        case FileReadResult::unreadable:
            leaveFileAlone (StateFile::ports, file, FileProblem::unreadable);
            return;

        case FileReadResult::notAFile:
            leaveFileAlone (StateFile::ports, file, FileProblem::notAFile);
            return;
    }

    // No file yet, or none worth reading: it is made from portNames (the defaults on a first
    // start), which is all a read of it would give back.
    portNames.set (3, juce::String (ports->getSysexSizeChoice()));
    writePortsFile (file, portNames);
}

bool MidiCntrState::writePortsFile (const juce::File& file, const juce::StringArray& items)
{
    if (keepPortsFile || ! tookWrite (StateFile::ports, file, writeWholeFile (portsFileBytes (items), file)))
        return false;

    portsOnDisk = items;
    return true;
}

void MidiCntrState::savePortSettings()
{
    while (portNames.size() < numPortItems)
        portNames.add ({});

    portNames.set (3, juce::String (ports->getSysexSizeChoice()));

    if (keepPortsFile)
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

    switch (readWholeFile (file, maxPortsFileSize, bytes))
    {
        case FileReadResult::read:
            if (bytes.getSize() >= 3)
            {
                // Another instance may have written it since: only our changed items go
                // over it.
                items = portsOnDisk.size() >= numPortItems ? portsOnDisk : portNames;
                readPortsFileItems (bytes, items);

                for (auto i : changed)
                    items.set (i, portNames[i]);
            }

            break;

        case FileReadResult::tooLarge:
            if (! moveDamagedFileAside (StateFile::ports, file))
                return;

            break;

        case FileReadResult::missing:
            break;

        case FileReadResult::unreadable:
            leaveFileAlone (StateFile::ports, file, FileProblem::unreadable);
            return;

        case FileReadResult::notAFile:
            leaveFileAlone (StateFile::ports, file, FileProblem::notAFile);
            return;
    }

    items.removeRange (numPortItems, items.size());
    writePortsFile (file, items);
}
