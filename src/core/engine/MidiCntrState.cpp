// The controller state: construction, start-up and shut-down, and the pending changes that an
// end leaves and a start merges.
#include "core/engine/MidiCntrState.h"

#include <set>

namespace
{
using Owner = PendingChangesFiles::Owner;

// The ports file's last item: the SysEx size choice.
constexpr int sysexSizePortItem = SettingsStore::numPortItems - 1;

// A bank data notice names up to this many programs; more are counted.
constexpr int maxNamedPrograms = 16;

// What the user reads of the programs restored: "A:006, B:012", or "40 programs".
juce::String programsText (const std::set<std::pair<int, int>>& programs)
{
    if ((int) programs.size() > maxNamedPrograms)
        return juce::String ((int) programs.size()) + " programs";

    juce::StringArray names;

    for (const auto& [bank, slot] : programs)
        names.add (ProgramLocation::text (bank, slot));

    return names.joinIntoString (", ");
}

juce::String settingsText (int count)
{
    return juce::String (count) + (count == 1 ? " setting" : " settings");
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
    FileNoticeBoard::join (ownSettings.getFolder());
}

MidiCntrState::~MidiCntrState()
{
    // No dispatch (and so no settings save it asks for) comes between the saves below.
    hub.stopDispatching();

    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    link.closeInput();

    saveAtEnd();

    // The link goes first and closes the output; the banks go with the bank store, after it.
}

void MidiCntrState::saveAtEnd()
{
    const auto folder = ownSettings.getFolder();
    bool settingsSaved = true, banksSaved = true;

    // The last saves take the folder lock once for every file, and only when something is
    // left to save: an instance that changed nothing ends without touching the folder.
    if (initialised && (ownSettings.hasUnsavedFiles() || ownBanks.hasUnsavedBanks()))
    {
        const ScopedFolderLock folderLock (folder, lastSaveWaitMs);
        settingsSaved = ownSettings.saveAtEnd (folderLock);
        banksSaved = ownBanks.saveAtEnd (folderLock);
    }

    PendingChanges pending;

    if (! settingsSaved)
        ownSettings.addUnsavedChanges (pending);

    if (! banksSaved)
        ownBanks.addUnsavedChanges (pending);

    // What no editor of this instance showed stays for another instance's editor; the last
    // one on the folder keeps it for the next start.
    pending.notices = FileNoticeBoard::leave (folder, ownSettings.getFileNotices().take());

    const bool kept = pending.isEmpty() || PendingChangesFiles::write (folder, Owner::state, pending) != juce::File();

    // What this instance took over at its start is saved, or in its own file now.
    if (kept)
    {
        removeAdoptedPendingFiles();
        return;
    }

    // Nothing could be kept (a full disk): the user hears of what is lost, in any editor
    // still open on the folder.
    if (! settingsSaved)
        ownSettings.tellUnsavedLost();

    if (! banksSaved)
        ownBanks.tellUnsavedLost();

    FileNoticeBoard::post (folder, pending.notices);
    FileNoticeBoard::post (folder, ownSettings.getFileNotices().take());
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
}

void MidiCntrState::restorePendingChanges()
{
    const auto folder = ownSettings.getFolder();

    // Most starts find none, and take no lock for them.
    if (PendingChangesFiles::find (folder, Owner::state).empty())
        return;

    // Held from the first read to the last save, so that no two starts take the same file.
    // Busy for longer than a host can wait: the next start merges them.
    const ScopedFolderLock folderLock (folder, ScopedFolderLock::finalWaitMs);

    if (! folderLock.maySave())
        return;

    std::set<int> settings;
    bool ports = false;
    std::set<std::pair<int, int>> programs;

    for (const auto& file : PendingChangesFiles::find (folder, Owner::state))
    {
        const auto read = PendingChangesFiles::read (file, Owner::state);

        if (read.notice.has_value())
            ownSettings.getFileNotices().add (*read.notice);

        if (! read.changes.has_value())
            continue;

        const auto& changes = *read.changes;
        ownSettings.adoptChanges (changes);
        ownBanks.adoptChanges (changes);
        adoptedPendingFiles.push_back (file);

        for (const auto& item : changes.settingsItems)
            settings.insert (item.index);

        ports = ports || ! changes.portItems.empty();

        for (const auto& program : changes.programs)
            programs.insert ({ program.bank, program.slot });

        for (const auto& item : changes.portItems)
            if (item.index == sysexSizePortItem)
                link.ports().setSysexSizeChoice (SettingsList::toInt (item.value));
    }

    const bool settingsSaved = ownSettings.saveAtEnd (folderLock);
    const bool banksSaved = ownBanks.saveAtEnd (folderLock);

    auto& notices = ownSettings.getFileNotices();

    if (! settings.empty())
        notices.add ({ StateFile::settings, FileProblem::restored, ownSettings.settingsFilePath(), {}, settingsText ((int) settings.size()) });

    if (ports)
        notices.add ({ StateFile::ports, FileProblem::restored, ownSettings.portSettingsFilePath(), {}, {} });

    if (! programs.empty())
        notices.add ({ StateFile::bankData, FileProblem::restored, ownSettings.bankDataFilePath(), {}, programsText (programs) });

    // Saved: the files go. Otherwise their changes are this instance's own now, and the
    // end keeps them.
    if (settingsSaved && banksSaved)
        removeAdoptedPendingFiles();
}

void MidiCntrState::removeAdoptedPendingFiles()
{
    for (const auto& file : adoptedPendingFiles)
        file.deleteFile();

    adoptedPendingFiles.clear();
}
