// The controller state: construction, start-up and shut-down, and the pending changes that an
// end leaves and a start merges.
#include "core/engine/MidiCntrState.h"

#include <set>

namespace
{
using Owner = PendingChangesFiles::Owner;

// The notice that kept changes wait for the folder; the same for every instance on it.
FileNotice keptWaitingNotice (const juce::File& folder)
{
    return { StateFile::pendingChanges, FileProblem::keptWaiting, folder };
}

// A bank data notice names up to this many programs; more are counted.
constexpr int maxNamedPrograms = 16;

// What the user reads of the programs restored or not applied (each bank * 128 + slot):
// "A:006, B:012", or "40 programs".
juce::String programsText (const std::vector<int>& locations)
{
    const std::set<int> programs (locations.begin(), locations.end());

    if ((int) programs.size() > maxNamedPrograms)
        return juce::String ((int) programs.size()) + " programs";

    juce::StringArray names;

    for (const auto location : programs)
        names.add (ProgramLocation::text (location / Bank_Program::numSlots, location % Bank_Program::numSlots));

    return names.joinIntoString (", ");
}

// What the user reads of the settings restored or not applied: "1 setting", "3 settings",
// counting what the musician changed (not the editor's size, which the editor stores itself).
// Empty when only that.
juce::String settingsText (const std::vector<int>& items)
{
    std::set<int> changed (items.begin(), items.end());
    changed.erase (SettingsList::windowWidthItem);
    changed.erase (SettingsList::windowHeightItem);

    const auto count = (int) changed.size();
    return count == 0 ? juce::String() : juce::String (count) + (count == 1 ? " setting" : " settings");
}

bool contains (const std::vector<int>& values, int value)
{
    return std::find (values.begin(), values.end(), value) != values.end();
}

// Whether merging the kept files that wait will tell the user anything: a setting the
// musician changed (the editor's size is not told), a port, a program, a notice, or a file
// that cannot be read whole (which the merge moves aside and tells of). So the notice that
// they wait speaks of the same changes as the one that says what the merge did.
bool keptChangesToTell (const juce::File& folder)
{
    for (const auto& file : PendingChangesFiles::find (folder, Owner::state))
    {
        const auto changes = PendingChangesFiles::peek (file, Owner::state);

        if (! changes.has_value() || ! changes->portItems.empty() || ! changes->programs.empty() || ! changes->notices.empty())
            return true;

        std::vector<int> items;

        for (const auto& item : changes->settingsItems)
            items.push_back (item.index);

        if (settingsText (items).isNotEmpty())
            return true;
    }

    return false;
}
} // namespace

//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : ownSettings (options.settingsFolder, options.hostIsLogic),
      hub ({ [this] { ownSettings.saveIfRequested(); },
             [this] { return ownSettings.hasFileNotices(); } }),
      ownBanks (ownSettings, hub),
      link (ownSettings, ownBanks, hub, tables, std::move (options.portBackend)),
      lastSaveWaitMs (options.lastSaveWaitMs)
{
    ownSettings.waitingKeptChanges().setMerge ([this] (const ScopedFolderLock& lock) { mergeWaitingKeptChanges (lock); });
    ownSettings.setOptionsTakenAgainCallback ([this] { hub.postEvent (StateEvent::SettingsChanged {}); });
    FileNoticeBoard::join (ownSettings.getFolder(), ownSettings.getFileNotices(), [this] { takeOverKeptChanges(); });
}

MidiCntrState::~MidiCntrState()
{
    // No kept changes are handed to it any more, no dispatch (and so no settings save it asks
    // for) and no timer's merge comes between the saves below: the end's own save merges what
    // still waits.
    FileNoticeBoard::stopTakingOver (ownSettings.getFolder(), ownSettings.getFileNotices());
    hub.stopDispatching();
    keptChangesRetry.stopTimer();

    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    link.closeInput();

    saveAtEnd();

    // The link goes first and closes the output; the banks go with the bank store, after it.
}

void MidiCntrState::saveAtEnd()
{
    const auto folder = ownSettings.getFolder();
    auto& waiting = ownSettings.waitingKeptChanges();
    bool settingsSaved = true, banksSaved = true;

    // The last saves take the folder lock once for every file, and only when something is
    // left to save or to merge: an instance that changed nothing ends without touching the
    // folder. Kept changes that still wait go in first.
    if (initialised && (ownSettings.hasUnsavedFiles() || ownBanks.hasUnsavedBanks() || waiting.isWaiting()))
    {
        const ScopedFolderLock folderLock (folder, lastSaveWaitMs);
        waiting.mergeFirst (folderLock);
        settingsSaved = ownSettings.saveAtEnd (folderLock);
        banksSaved = ownBanks.saveAtEnd (folderLock);
    }

    PendingChanges pending;

    if (! settingsSaved)
        ownSettings.addUnsavedChanges (pending);

    if (! banksSaved)
        ownBanks.addUnsavedChanges (pending);

    // What no editor of this instance showed stays for another instance's editor; the last
    // one on the folder keeps it for the next start, but for what told of this session alone.
    auto& notices = ownSettings.getFileNotices();
    pending.notices = FileNoticeBoard::leave (folder, notices, notices.take());
    pending.notices.erase (std::remove_if (pending.notices.begin(), pending.notices.end(),
                                           [] (const FileNotice& n) { return ! outlivesTheSession (n.problem); }),
                           pending.notices.end());

    const auto kept = pending.isEmpty() ? PendingChangesFiles::Written {}
                                        : PendingChangesFiles::write (folder, Owner::state, pending);

    // Kept changes left in the folder, this end's or those that still wait: the instances
    // still running on it merge them as soon as it is free, their saves first of all.
    if ((pending.hasChanges() && kept.file != juce::File()) || waiting.isWaiting())
        FileNoticeBoard::handOverKeptChanges (folder);

    if (pending.isEmpty() || kept.file != juce::File())
    {
        // Renamed into place, its folder not synced: kept all the same, and the user hears that
        // it may not be on the disk in any editor still open on the folder.
        if (kept.notDurable)
            FileNoticeBoard::post (folder, { { StateFile::pendingChanges, FileProblem::notDurable, kept.file } });

        return;
    }

    // Nothing could be kept (a full disk): the user hears of what is lost, in any editor
    // still open on the folder.
    if (! settingsSaved)
        ownSettings.tellUnsavedLost();

    if (! banksSaved)
        ownBanks.tellUnsavedLost();

    FileNoticeBoard::post (folder, pending.notices);
    FileNoticeBoard::post (folder, notices.take());
}

void MidiCntrState::initialise (std::unique_ptr<Bank_Program> pluginBankToUse)
{
    jassert (! initialised && pluginBankToUse != nullptr);

    ownSettings.readAtStart();

    tables.build();

    ownBanks.loadSynthBanks();
    ownBanks.takePluginBank (std::move (pluginBankToUse));
    initialised = true;

    link.openPorts();

    restorePendingChanges();

    ownSettings.takeOptions();
    takesOverKeptChanges = true;
}

void MidiCntrState::restorePendingChanges()
{
    const auto folder = ownSettings.getFolder();

    // Most starts find none, and take no lock for them.
    if (PendingChangesFiles::find (folder, Owner::state).empty())
        return;

    // Held from the first read to the last save, so that no two starts merge the same file at
    // once. Busy for longer than a host can wait: the user hears that they wait, and a later
    // dispatch, or a later start, merges them.
    const ScopedFolderLock folderLock (folder, ownSettings.getStartWaits());

    if (! folderLock.maySave())
    {
        if (keptChangesToTell (folder))
            ownSettings.getFileNotices().add (keptWaitingNotice (folder));

        waitForKeptChanges();
        return;
    }

    mergeKeptChanges (folderLock);
}

void MidiCntrState::waitForKeptChanges()
{
    ownSettings.waitingKeptChanges().startWaiting();
    keptChangesRetry.startTimer (keptChangesRetryMs);
}

void MidiCntrState::takeOverKeptChanges()
{
    // Only once the start has merged or found its own: before that, the start does it.
    if (takesOverKeptChanges)
        waitForKeptChanges();
}

void MidiCntrState::retryKeptChanges()
{
    auto& waiting = ownSettings.waitingKeptChanges();

    if (! waiting.isWaiting())
    {
        keptChangesRetry.stopTimer();
        return;
    }

    // Taken only when free at once: the message thread never waits for it here.
    const ScopedFolderLock folderLock (ownSettings.getFolder(), ScopedFolderLock::retryWaitMs);
    waiting.mergeFirst (folderLock);
}

void MidiCntrState::mergeWaitingKeptChanges (const ScopedFolderLock& folderLock)
{
    keptChangesRetry.stopTimer();

    // That they wait is no news any more, in this editor or any other on the folder: where it
    // still shows, it closes.
    FileNoticeBoard::withdraw (ownSettings.getFolder(), keptWaitingNotice (ownSettings.getFolder()));

    // The changes chosen in this session are newer than any kept one: they stand. What the
    // files took shows at once.
    if (mergeKeptChanges (folderLock))
        hub.postEvent (StateEvent::SettingsChanged {});
}

bool MidiCntrState::mergeKeptChanges (const ScopedFolderLock& folderLock)
{
    const auto folder = ownSettings.getFolder();
    auto& notices = ownSettings.getFileNotices();
    std::vector<std::pair<juce::File, PendingChanges>> files;
    PendingChanges all;

    for (const auto& file : PendingChangesFiles::find (folder, Owner::state))
    {
        const auto read = PendingChangesFiles::read (file, Owner::state);

        if (read.notice.has_value())
            notices.add (*read.notice);

        if (! read.changes.has_value())
            continue;

        // Oldest end first, as each instance would have saved in turn (KeptChangesInTurn).
        const auto& changes = *read.changes;
        all.settingsItems.insert (all.settingsItems.end(), changes.settingsItems.begin(), changes.settingsItems.end());
        all.portItems.insert (all.portItems.end(), changes.portItems.begin(), changes.portItems.end());
        all.programs.insert (all.programs.end(), changes.programs.begin(), changes.programs.end());

        for (const auto& notice : changes.notices)
            notices.add (notice);

        files.emplace_back (file, changes);
    }

    if (files.empty())
        return false;

    const auto settings = ownSettings.mergeKeptSettings (folderLock, all.settingsItems);
    const auto ports = ownSettings.mergeKeptPorts (folderLock, all.portItems);
    const auto programs = ownBanks.mergeKeptPrograms (folderLock, all.programs);

    if (contains (ports.applied, SettingsStore::sysexSizePortItem))
        link.ports().setSysexSizeChoice (SettingsList::toInt (ownSettings.getPortName (SettingsStore::sysexSizePortItem)));

    struct Merged
    {
        StateFile file;
        juce::File path;
        const KeptMerge& merge;
        juce::String (*describe) (const std::vector<int>&);
    };

    const Merged merges[] = {
        { StateFile::settings, ownSettings.settingsFilePath(), settings, settingsText },
        { StateFile::ports, ownSettings.portSettingsFilePath(), ports, nullptr },
        { StateFile::bankData, ownSettings.bankDataFilePath(), programs, programsText }
    };

    bool anyApplied = false;

    for (const auto& m : merges)
    {
        anyApplied = anyApplied || ! m.merge.applied.empty();

        // The ports file's notice names no items; the settings' counts what the musician changed.
        for (const auto& [problem, items] : { std::pair { FileProblem::restored, &m.merge.applied },
                                              std::pair { FileProblem::notApplied, &m.merge.overtaken },
                                              std::pair { FileProblem::notAppliedOverSession, &m.merge.overtakenInSession } })
        {
            const auto detail = m.describe != nullptr ? m.describe (*items) : juce::String();

            if (! items->empty() && (m.describe == nullptr || detail.isNotEmpty()))
                notices.add ({ m.file, problem, m.path, {}, detail });
        }

        // Left alone, or not written: the files wait for a start that can merge them.
        if (! m.merge.done)
            notices.add ({ m.file, FileProblem::keptForLater, m.path });
    }

    // Every file holds them (renamed into place, synced or not): merged once, they go. Else
    // what is merged and the notices told now go from them, so that a later start merges the
    // rest and tells nothing twice.
    for (const auto& [file, changes] : files)
    {
        PendingChanges left;

        if (! settings.done)
            left.settingsItems = changes.settingsItems;

        if (! ports.done)
            left.portItems = changes.portItems;

        if (! programs.done)
            left.programs = changes.programs;

        if (! (left == changes))
            PendingChangesFiles::rewrite (file, left);
    }

    return anyApplied;
}
