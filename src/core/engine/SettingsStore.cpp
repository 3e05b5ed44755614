// The settings store: the settings and ports files, read at start and written with this
// instance's own changes only, and the options taken from the list.
#include "core/engine/SettingsStore.h"

#include "core/engine/FileReading.h"
#include "core/engine/MidiDelay.h"

#include <cstring>

namespace
{
// The settings and ports files hold a few hundred bytes; anything beyond this is not ours.
constexpr juce::int64 maxSettingsFileSize = 1 << 20;
constexpr juce::int64 maxPortsFileSize = 1 << 20;

// The ports file's separators, after the input name, the output name, the third name and
// the SysEx size.
constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

constexpr int numPortItems = SettingsStore::numPortItems;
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

// The items of a settings file when it is whole (SettingsList::parseFile). What the plug-in
// writes is UTF-8 text without a zero byte; anything else is damage.
std::optional<juce::StringArray> settingsItemsFromBytes (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size == 0 || std::memchr (data, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return std::nullopt;

    return SettingsList::parseFile (juce::String::fromUTF8 (data, (int) size));
}

// What a file holds now, with our changed items put in: items beyond its end come from ours.
// An item this instance only put right goes in only where the file still holds what it put
// right: one that somebody stored since stands, and whoever reads the file next puts it
// right again where it must.
juce::StringArray withChangedItems (juce::StringArray onDisk, const SettingsList::Snapshot& ours)
{
    const auto fileHeld = onDisk.size();

    while (onDisk.size() < ours.items.size())
        onDisk.add (ours.items[onDisk.size()]);

    for (auto index : ours.changed)
    {
        if (! juce::isPositiveAndBelow (index, ours.items.size()))
            continue;

        const auto putRight = ours.putRightFrom.find (index);

        if (putRight == ours.putRightFrom.end() || index >= fileHeld || onDisk[index] == putRight->second)
            onDisk.set (index, ours.items[index]);
    }

    return onDisk;
}

// Whether a save gave an item this instance had only put right the value another instance
// stored: the options taken from it are taken again.
bool tookStoredOverPutRight (const SettingsList::Snapshot& ours, const juce::StringArray& saved)
{
    return std::any_of (ours.putRightFrom.begin(), ours.putRightFrom.end(), [&] (const auto& entry)
    {
        return saved[entry.first] != ours.items[entry.first];
    });
}

// Puts the kept items, oldest end first, into items as the file holds them (KeptChangesInTurn);
// what it did with each. `chosen` are this instance's items chosen in this session (their
// indices in ours), which stand over the kept changes of them.
KeptMerge mergeKeptItems (juce::StringArray& items, const std::vector<PendingChanges::Item>& kept,
                          const juce::StringArray& ours, const juce::Array<int>& chosen)
{
    std::map<int, juce::String> chosenItems;

    for (auto index : chosen)
        chosenItems[index] = ours[index];

    const auto found = items;
    KeptChangesInTurn<juce::String> inTurn (std::move (chosenItems));

    for (const auto& item : kept)
    {
        if (! juce::isPositiveAndBelow (item.index, items.size()))
            continue;

        if (inTurn.take (item.index, found[item.index], item.base, item.value) == KeptChange::apply)
            items.set (item.index, item.value);
    }

    return inTurn.result();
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
    clearStaleTemporaryFiles();

    for (auto& value : globalParams)
        value = 0;

    loadSettingsFile();
    list.appendItems (SettingsList::numExtraItems, "0");
    takeMidiChannel();
}

void SettingsStore::takeMidiChannel()
{
    const int channel = list.getIntItem (SettingsList::midiChannelItem);

    if (channel >= 1 && channel <= 16)
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        list.putItemRight (SettingsList::midiChannelItem, "1");
    }
}

void SettingsStore::takeOptions()
{
    thruHostToSynth = true;

    {
        const juce::ScopedLock sl (list.getLock());

        if (list.getIntItem (SettingsList::firstStartItem) != SettingsList::firstStartDone)
        {
            list.putItemRight (SettingsList::firstStartItem, juce::String (SettingsList::firstStartDone));

            for (int i = 0; i < numSampleRateCodes; ++i)
                list.putItemRight (SettingsList::firstUserDelayItem + i, "0");

            list.putItemRight (SettingsList::midiDelayModeItem, juce::String (mediumMidiDelay));
            list.putItemRight (SettingsList::userDelayItem, "0");
        }
    }

    takeSavedOptions();
}

void SettingsStore::takeSavedOptions()
{
    clockOn = list.getIntItem (SettingsList::clockItem) == 1;
    thruSynthToHost = list.getIntItem (SettingsList::thruSynthToHostItem) == 1;
    midiDelayMode = hostIsLogic ? list.getIntItem (SettingsList::midiDelayModeItem) : 0;

    // The delays the latency settings offer run from 0 to 1000 ms; an item beyond them (a
    // damaged or hand-edited file) would hold back every edit for as long as it says, so it
    // is kept within them and written back so.
    const auto readUserDelay = [this] (int item)
    {
        const int stored = list.getIntItem (item);
        const int ms = clampUserMidiDelay (stored);

        if (ms != stored)
            list.putItemRight (item, juce::String (ms));

        return ms;
    };

    for (int i = 0; i < numSampleRateCodes; ++i)
        userDelays[(size_t) i] = readUserDelay (SettingsList::firstUserDelayItem + i);

    userDelays[userDelayIndex] = readUserDelay (SettingsList::userDelayItem);
}

void SettingsStore::takeOptionsAgain()
{
    takeMidiChannel();
    takeSavedOptions();

    if (optionsTakenAgain != nullptr)
        optionsTakenAgain();
}

void SettingsStore::saveIfRequested()
{
    // Tried again at the next dispatch while another instance holds the folder, so no try
    // waits for it: such a try writes nothing. A save asked for anew (a change, or one that
    // was postponed) goes at once; one that failed (a full disk) waits longer each time.
    const bool asked = savePending.exchange (false);

    if (asked)
        settingsRetry.reset();

    if (asked || settingsRetry.isDue())
        settingsRetry.tried (saveSettingsFileWithin (ScopedFolderLock::retryWaitMs));

    if (portsSaveOwed && ! portsRetry.isWaiting())
    {
        const ScopedFolderLock lock (settingsFolder, ScopedFolderLock::retryWaitMs);
        portsRetry.tried (savePortsFileLocked (lock));
    }
}

void SettingsStore::setRetryClock (const RetryBackoff::Clock& clock)
{
    settingsRetry.setClock (clock);
    portsRetry.setClock (clock);
}

void SettingsStore::clearStaleTemporaryFiles()
{
    for (const auto& file : { settingsFilePath(), bankDataFilePath(), portSettingsFilePath() })
        removeStaleTemporaryFiles (file);
}

bool SettingsStore::hasPortsToSave() const
{
    // A port the musician chose goes into the file even when no save of it was asked for.
    return (portsSaveOwed || ! portsChosen.isEmpty()) && ! portsFileGuard.isKept();
}

bool SettingsStore::hasUnsavedFiles() const
{
    return hasPortsToSave() || hasSettingsToSave();
}

bool SettingsStore::saveAtEnd (const ScopedFolderLock& lock)
{
    const auto isDone = [] (SaveOutcome outcome)
    {
        return outcome == SaveOutcome::saved || outcome == SaveOutcome::nothingToSave;
    };

    const bool settingsDone = isDone (saveSettingsFileLocked (lock));
    return (! hasPortsToSave() || isDone (savePortsFileLocked (lock))) && settingsDone;
}

void SettingsStore::addUnsavedChanges (PendingChanges& changes) const
{
    const auto baseIn = [] (const juce::StringArray& onDisk, int index)
    {
        return juce::isPositiveAndBelow (index, onDisk.size()) ? std::optional<juce::String> (onDisk[index]) : std::nullopt;
    };

    // Only what somebody chose: a value the store put right itself is no change of anyone's,
    // and the next start puts it right again where the file still needs it.
    if (! settingsFileGuard.isKept())
    {
        const auto snapshot = list.snapshot();

        for (auto index : snapshot.chosen)
            changes.settingsItems.push_back ({ index, baseIn (settingsOnDisk, index), snapshot.items[index] });
    }

    if (hasPortsToSave())
        for (auto index : portsChosen)
            changes.portItems.push_back ({ index, portsOnDisk.size() >= numPortItems ? baseIn (portsOnDisk, index) : std::nullopt,
                                          portNames[index] });
}

void SettingsStore::tellUnsavedLost()
{
    if (hasSettingsToSave())
        settingsFileGuard.tellNotSaved (settingsFilePath());

    if (hasPortsToSave())
        portsFileGuard.tellNotSaved (portSettingsFilePath());
}

KeptMerge SettingsStore::mergeKeptSettings (const ScopedFolderLock& lock, const std::vector<PendingChanges::Item>& kept)
{
    KeptMerge merge;
    merge.done = kept.empty();

    if (! kept.empty())
        saveSettingsFileLocked (lock, { kept, &merge });

    return merge;
}

KeptMerge SettingsStore::mergeKeptPorts (const ScopedFolderLock& lock, const std::vector<PendingChanges::Item>& kept)
{
    KeptMerge merge;
    merge.done = kept.empty();

    if (! kept.empty())
    {
        fillMissingPortNames();
        savePortsFileLocked (lock, { kept, &merge });
    }

    return merge;
}

std::vector<FileNotice> SettingsStore::takeFileNotices()
{
    auto notices = fileNotices.take();

    // The board's as this instance's own: once no longer true, they are taken back here too.
    for (auto& notice : FileNoticeBoard::take (settingsFolder))
    {
        fileNotices.noteTaken (notice);

        if (std::find (notices.begin(), notices.end(), notice) == notices.end())
            notices.push_back (std::move (notice));
    }

    return notices;
}

std::vector<FileNotice> SettingsStore::takeWithdrawnNotices()
{
    return fileNotices.takeWithdrawn();
}

bool SettingsStore::hasFileNotices() const
{
    return fileNotices.hasPending() || FileNoticeBoard::hasNotices (settingsFolder);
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
    const auto file = settingsFilePath();

    juce::MemoryBlock bytes;
    const auto result = readWholeFile (file, maxSettingsFileSize, bytes);
    const auto items = result == FileReadResult::read ? settingsItemsFromBytes (bytes) : std::nullopt;

    if (items.has_value())
    {
        settingsFileGuard.leaveAloneIfReadOnly (file);
        settingsOnDisk = *items;
        list.setItems (juce::StringArray (items->strings.begin(), SettingsList::numLoadedItems));
    }
    else
    {
        // Only a first start has no list yet; a file that went meanwhile is made again from
        // the list in memory.
        if (result != FileReadResult::missing)
        {
            setDefaultSettings();
            settingsDefaulted = true;
        }
        else if (list.size() == 0)
        {
            setDefaultSettings();
        }

        // A file that cannot be read, or is no file, stays as it is (and the user hears of
        // it); any other is made at once, a damaged one after it is kept aside.
        if (result == FileReadResult::unreadable || result == FileReadResult::notAFile)
            settingsFileGuard.mayWriteAfterReading (file, result);

        settingsFileWanted = true;
        const ScopedFolderLock lock (settingsFolder, startWaits);
        saveSettingsFileLocked (lock);
    }

    list.appendItems (SettingsList::numLoadedItems - list.size(), "0");
}

SaveOutcome SettingsStore::saveSettingsFile()
{
    // Asked for by the user: tried at once, whatever wait an earlier failure started.
    settingsRetry.reset();
    const auto outcome = saveSettingsFileWithin (ScopedFolderLock::routineWaitMs);
    settingsRetry.tried (outcome);
    return outcome;
}

bool SettingsStore::hasSettingsToSave() const
{
    return ! settingsFileGuard.isKept() && (settingsFileWanted || list.hasChanges());
}

SaveOutcome SettingsStore::saveSettingsFileWithin (int maxWaitMs)
{
    if (! hasSettingsToSave())
        return SaveOutcome::nothingToSave;

    const ScopedFolderLock lock (settingsFolder, maxWaitMs);
    const auto outcome = saveSettingsFileLocked (lock);

    // Another instance holds the folder: the next dispatch tries again.
    if (outcome == SaveOutcome::postponed)
        requestSave();

    return outcome;
}

SaveOutcome SettingsStore::saveSettingsFileLocked (const ScopedFolderLock& lock, const KeptItems& kept)
{
    if (settingsFileGuard.isKept() || (! hasSettingsToSave() && kept.changes.empty()))
        return SaveOutcome::nothingToSave;

    if (! lock.maySave())
        return SaveOutcome::postponed;

    // Kept changes that wait go in first, in this hold (the merge is itself such a save).
    if (waitingKept.mergeFirst (lock) && ! hasSettingsToSave() && kept.changes.empty())
        return SaveOutcome::nothingToSave;

    // Taken under the list's lock, written without it: the MIDI input thread, which changes
    // items too, never waits for the disk.
    const auto snapshot = list.snapshot();

    // What the file holds after the save.
    juce::StringArray merged;
    KeptMerge keptResult;

    const auto outcome = settingsFileGuard.saveMerged (settingsFilePath(), maxSettingsFileSize,
                                                       [&] (const juce::MemoryBlock* onDisk)
    {
        merged = snapshot.items;
        auto step = MergedFile::Step::write;
        std::optional<juce::StringArray> itemsOnDisk;

        if (onDisk != nullptr)
        {
            itemsOnDisk = settingsItemsFromBytes (*onDisk);

            // Another instance may have written it since: only our changes go over it.
            if (itemsOnDisk.has_value())
                merged = withChangedItems (*itemsOnDisk, snapshot);
            else
                step = MergedFile::Step::writeAfterMovingAside;
        }

        // Kept changes are measured against what the file holds, not against what this
        // instance changed. They go over what the store put right on its own (a channel put
        // in range, say); what somebody chose in this session is newer than they are.
        auto keptOver = itemsOnDisk.value_or (snapshot.items);
        keptResult = mergeKeptItems (keptOver, kept.changes, snapshot.items, snapshot.chosen);

        for (auto index : keptResult.applied)
            merged.set (index, keptOver[index]);

        if (itemsOnDisk.has_value() && merged == *itemsOnDisk)
            return MergedFile { MergedFile::Step::alreadyThere, {} };

        return MergedFile { step, textFileBytes (SettingsList::join (merged)) };
    });

    if (outcome == SaveOutcome::saved)
    {
        // The list holds what the file holds now, another instance's items too, so that a later
        // save measures this instance's changes against them.
        list.adoptSaved (merged, snapshot.items);
        settingsOnDisk = merged;
        settingsFileWanted = false;
        keptResult.done = true;

        if (kept.result != nullptr)
            *kept.result = keptResult;

        // After a merge of kept changes, or where the file gave an item only put right
        // another instance's value, this instance runs on what the list holds now.
        if (! kept.changes.empty() || tookStoredOverPutRight (snapshot, merged))
            takeOptionsAgain();
    }

    return outcome;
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

    if (juce::isPositiveAndBelow (item, numPortItems))
    {
        portNames.set (item, name);
        portsChosen.addIfNotAlreadyThere (item);
    }
}

int SettingsStore::loadPortsFile (int sysexSizeChoice)
{
    fillMissingPortNames();

    const auto file = portSettingsFilePath();
    juce::MemoryBlock bytes;

    const auto result = readWholeFile (file, maxPortsFileSize, bytes);

    // The port takes the size the file names; without one it keeps its own.
    portSizeTaken = sysexSizeChoice;

    if (result == FileReadResult::read && bytes.getSize() >= 3)
    {
        portsFileGuard.leaveAloneIfReadOnly (file);
        readPortsFileItems (bytes, portNames);
        portsOnDisk = portNames;

        const int sizeInFile = SettingsList::toInt (portNames[3]);

        if (sizeInFile != 0)
            portSizeTaken = sizeInFile;

        return sizeInFile;
    }

    // One that cannot be read, or is no file, stays as it is (and the user hears of it).
    if (result == FileReadResult::unreadable || result == FileReadResult::notAFile)
    {
        portsFileGuard.mayWriteAfterReading (file, result);
        return 0;
    }

    // No file yet, or none worth reading (too short to hold anything, or too large): it is
    // made from portNames (the defaults on a first start), which is all a read of it would
    // give back. Should another instance make it first, its file stays.
    portNames.set (3, juce::String (sysexSizeChoice));
    portsOnDisk = portNames;
    portsSaveOwed = true;

    const ScopedFolderLock lock (settingsFolder, startWaits);
    savePortsFileLocked (lock);
    return 0;
}

SaveOutcome SettingsStore::savePortsFile (int sysexSizeChoice)
{
    fillMissingPortNames();

    // The port's size goes in only when this instance changed it: the item may hold another
    // instance's size, which this one's port never took.
    if (sysexSizeChoice != portSizeTaken)
    {
        setPortName (sysexSizePortItem, juce::String (sysexSizeChoice));
        portSizeTaken = sysexSizeChoice;
    }

    if (portsFileGuard.isKept() || (changedPortItems().isEmpty() && portsChosen.isEmpty() && ! portsSaveOwed))
        return SaveOutcome::nothingToSave;

    // Asked for by the user: tried at once, whatever wait an earlier failure started.
    portsRetry.reset();
    const ScopedFolderLock lock (settingsFolder);
    const auto outcome = savePortsFileLocked (lock);
    portsRetry.tried (outcome);
    return outcome;
}

juce::Array<int> SettingsStore::changedPortItems() const
{
    juce::Array<int> changed;

    for (int i = 0; i < numPortItems; ++i)
        if (portsOnDisk.size() < numPortItems || portNames[i] != portsOnDisk[i])
            changed.add (i);

    return changed;
}

SaveOutcome SettingsStore::savePortsFileLocked (const ScopedFolderLock& lock, const KeptItems& kept)
{
    if (portsFileGuard.isKept())
        portsSaveOwed = false;

    const bool owed = portsSaveOwed || ! changedPortItems().isEmpty() || ! portsChosen.isEmpty();

    if (portsFileGuard.isKept() || (! owed && kept.changes.empty()))
        return SaveOutcome::nothingToSave;

    // Another instance holds the folder: the next dispatch, save or the end tries again.
    portsSaveOwed = owed;

    if (! lock.maySave())
        return SaveOutcome::postponed;

    // Kept changes that wait go in first, in this hold (the merge is itself such a save).
    if (waitingKept.mergeFirst (lock) && ! portsSaveOwed && kept.changes.empty())
        return SaveOutcome::nothingToSave;

    // What goes over the file: the items that differ from what this instance last read or
    // wrote, and those the musician chose in this session, whatever they hold.
    auto changed = changedPortItems();

    for (auto item : portsChosen)
        changed.addIfNotAlreadyThere (item);

    juce::StringArray items;
    KeptMerge keptResult;

    const auto outcome = portsFileGuard.saveMerged (portSettingsFilePath(), maxPortsFileSize,
                                                    [&] (const juce::MemoryBlock* onDisk)
    {
        items = portNames;
        const bool inFile = onDisk != nullptr && onDisk->getSize() >= 3;

        if (inFile)
        {
            items = portsOnDisk.size() >= numPortItems ? portsOnDisk : portNames;
            readPortsFileItems (*onDisk, items);
        }

        items.removeRange (numPortItems, items.size());

        // Kept changes are measured against what the file holds; our changed items go over
        // it (another instance may have written it since), and those the musician chose in
        // this session over the kept changes of them too.
        keptResult = mergeKeptItems (items, kept.changes, portNames, portsChosen);

        if (inFile)
            for (auto i : changed)
                if (std::find (keptResult.applied.begin(), keptResult.applied.end(), i) == keptResult.applied.end())
                    items.set (i, portNames[i]);

        auto newBytes = portsFileBytes (items);

        if (onDisk != nullptr && newBytes == *onDisk)
            return MergedFile { MergedFile::Step::alreadyThere, {} };

        return MergedFile { MergedFile::Step::write, std::move (newBytes) };
    });

    if (outcome == SaveOutcome::saved)
    {
        // The port names hold what the file holds now, another instance's items too, so that
        // a later save measures this instance's changes against them.
        portsOnDisk = items;
        portNames = items;
        portsSaveOwed = false;
        portsChosen.clear();
        keptResult.done = true;

        if (kept.result != nullptr)
            *kept.result = keptResult;
    }
    else if (outcome == SaveOutcome::failed)
    {
        // A full disk: the next save tries again. A file left alone (unreadable, no file,
        // read-only, or too large and not moved aside) is owed nothing.
        portsSaveOwed = owed && ! portsFileGuard.isKept();
    }

    return outcome;
}
