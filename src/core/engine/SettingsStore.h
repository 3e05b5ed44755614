// The settings store: the preferences and the options taken from them, the settings and ports
// files, the settings folder and the notices about the controller state's own files.
#pragma once

#include "core/engine/FileNotices.h"
#include "core/engine/FolderLock.h"
#include "core/engine/PendingChanges.h"
#include "core/engine/RetryBackoff.h"
#include "core/engine/SettingsList.h"
#include "core/engine/StateFileGuard.h"
#include "core/engine/WaitingKeptChanges.h"

#include <array>
#include <atomic>
#include <functional>

/** The preferences of one controller state and the files that keep them.

    It owns the settings list (SettingsList) and the settings file, the port names and the
    ports file, the options the MIDI input, audio and message threads read (the MIDI channel,
    the clock and thru switches, the MIDI delay, the keyboard's octave and velocity, the
    synth's global parameters), the settings folder in which every file of the state lives,
    and the file notices of all three files.

    Several instances (of either build, in one host or in several) share the files. Each
    writes a file only when it changed something in it, and then only its own changes over
    what the file holds by then, so no instance drops what another stored: a save holds the
    settings folder's lock (ScopedFolderLock) from its read to its rename, and writes nothing
    when another instance keeps the folder. Such a save is postponed: the changes stay in
    memory and are saved by a later try (the next dispatch of the controller state's events,
    the next save, the end); what the end cannot save the controller state keeps in a file of
    pending changes, which the next start merges (addUnsavedChanges, mergeKeptSettings,
    mergeKeptPorts). While kept changes wait for the folder, every save merges them first
    (WaitingKeptChanges). A value the store only put right (a channel out of range, a user
    delay beyond 1000 ms, a first start's latency defaults) goes into a file only where the
    file still holds what it put right, and never into kept changes.
    A save that failed (a full disk) is tried again by a dispatch too, but only after a wait
    that grows with each failure. After a save this instance holds what the file holds, the
    items other instances stored included, so a later save writes only its newer changes.
    Files that are not regular files, cannot be read, are read-only or are damaged are left
    alone or kept aside, and the user hears of each once through the file notices.
*/
class SettingsStore
{
public:
    static constexpr int numGlobalParams = 100;
    static constexpr int numUserDelays = 7;
    static constexpr int numExtraSettingsItems = SettingsList::numExtraItems;

    /** The ports file's items: the input, the output, a third name and the SysEx size choice. */
    static constexpr int numPortItems = 4;
    static constexpr int sysexSizePortItem = numPortItems - 1;

    static constexpr const char* settingsFileName = "mphedqvk.dat";
    static constexpr const char* bankDataFileName = "dataKbd.mph";
    static constexpr const char* portsFileName = "mhkvkports.dat";

    /** Every file lives in settingsFolder; hostIsLogic chooses the MIDI delay. Touches
        nothing outside.
    */
    SettingsStore (juce::File settingsFolder, bool hostIsLogic);

    /** "VelkorSettings" in the user's application-data folder: the one place that names it. */
    static juce::File getDefaultFolder();

    //==============================================================================
    // Start-up (called by the controller state's initialise(), in this order).

    /** Removes what saves that were killed left in the settings folder (their temporary
        files, once they are old enough not to be another instance's save in progress),
        clears the global parameters, reads the settings file (creating it on a first start),
        appends the running instance's extra items and takes the MIDI channel.
    */
    void readAtStart();

    /** Takes the MIDI channel from the settings: 1..16; any other item becomes 1 and counts
        as a change.
    */
    void takeMidiChannel();

    /** Takes the clock, thru and latency options from the settings. A first start sets the
        latency defaults; user delays are kept within 0..1000 ms (put right, they count as
        changes of the settings).
    */
    void takeOptions();

    /** Takes again the options that the settings keep (the clock and synth-to-host thru
        switches, the MIDI delay), as after kept changes merged into them during a session.
    */
    void takeSavedOptions();

    /** Called on the thread of a save (the message thread, or the end) when a save gave the
        settings values that this instance now runs on: kept changes merged into them, or
        another instance's value over one this instance had only put right. The channel and
        the options are taken again first. Set once, before any save.
    */
    void setOptionsTakenAgainCallback (std::function<void()> callback)   { optionsTakenAgain = std::move (callback); }

    /** Kept changes that wait for the folder: while they do, every save merges them first
        (WaitingKeptChanges). The controller state sets what merges them.
    */
    WaitingKeptChanges& waitingKeptChanges() noexcept               { return waitingKept; }
    const WaitingKeptChanges& waitingKeptChanges() const noexcept   { return waitingKept; }

    /** The folder waits of the start, which every lock it takes shares (StartWaits): those
        of the settings, ports and bank data files and of the merge of kept changes.
    */
    StartWaits& getStartWaits() noexcept        { return startWaits; }

    //==============================================================================
    // Files. Message thread, and the controller state's constructor and destructor.

    juce::File getFolder() const                { return settingsFolder; }
    juce::File settingsFilePath() const         { return settingsFolder.getChildFile (settingsFileName); }
    juce::File bankDataFilePath() const         { return settingsFolder.getChildFile (bankDataFileName); }
    juce::File portSettingsFilePath() const     { return settingsFolder.getChildFile (portsFileName); }

    /** Loads the settings file into the list. When the file is missing, a first start
        (nothing loaded yet) takes the defaults and writes them. A file that is not a whole
        settings list (SettingsList::parseFile), or that is larger than any settings file
        (1 MiB), is damaged: it is moved aside (".corrupt" added to its name), the defaults
        take its place and wereSettingsDefaulted() becomes true. Otherwise its first 50 items
        are taken. A file that is there but cannot be read, or is not a regular file, gives
        the defaults too (and sets that flag) and is never written by this instance. The list
        is padded with "0" to 50 items. A file that cannot be made at once for another
        instance holding the folder is made by the next save.
    */
    void loadSettingsFile();

    /** Saves the list to the settings file, only when this instance changed items since the
        file was last read or written: the file as it is now (another instance may have
        written it) gets those items, and every other item stays as it is there; the list
        then takes the file's items. A missing file gets the whole list; a damaged one is
        moved aside first. A save that finds another instance holding the folder is
        postponed and asked for again (requestSave()).
    */
    SaveOutcome saveSettingsFile();

    /** Every item becomes its default (SettingsList::getDefaults). */
    void setDefaultSettings();

    /** Asks for the settings file to be written (any thread: the MIDI input thread does when
        the connection check found the synth); saveIfRequested() writes it.
    */
    void requestSave() noexcept                 { savePending = true; }
    bool isSaveRequested() const noexcept       { return savePending.load(); }

    /** Writes the settings file when requestSave() asked for it since, and the ports file
        when a save of it was postponed. A save of either that failed (a full disk) is tried
        again here too, after a wait that grows with each failure (RetryBackoff); a change
        saved anew ends the wait. Message thread.
    */
    void saveIfRequested();

    /** The clock of the waits between the retries of a save that failed (tests give their
        own). Message thread.
    */
    void setRetryClock (const RetryBackoff::Clock& clock);

    /** Whether the end has something to save: changed settings, a settings file to make,
        a postponed save of the ports file, or a port chosen since its last save.
    */
    bool hasUnsavedFiles() const;

    /** The saves of the settings file and of a postponed ports file, with the folder lock
        the caller took for every file (the end, and the merge of pending changes at a start).
        False when something could not be saved: it stays unsaved (addUnsavedChanges()).
    */
    bool saveAtEnd (const ScopedFolderLock& lock);

    /** Adds what is unsaved to changes: the settings items somebody chose since the file was
        last read or written, and the ports file's items chosen in this session that a
        postponed save owes, each with its base (the file's item as this instance last read
        or wrote it). What the store only put right is no change: it stays out. A file this
        session leaves alone adds nothing.
    */
    void addUnsavedChanges (PendingChanges& changes) const;

    /** The user hears, once for each file, that what is unsaved in it was not saved. */
    void tellUnsavedLost();

    /** Merges the settings items (or the port items) that ended instances kept into the
        settings file (or the ports file), with the folder lock the caller took, together with
        this instance's own unsaved changes: kept oldest end first, each goes in as
        KeptChangesInTurn says, so only where the file still holds its base, never twice, and
        the newest end wins; an item somebody chose in this session stands over them, one the
        store put right itself does not. The store then holds what the file holds.
        Not done (the caller keeps them for a later start) when the file is left alone, the
        folder is busy or the file could not be written.
    */
    KeptMerge mergeKeptSettings (const ScopedFolderLock& lock, const std::vector<PendingChanges::Item>& kept);
    KeptMerge mergeKeptPorts (const ScopedFolderLock& lock, const std::vector<PendingChanges::Item>& kept);

    /** Reads the ports file into the port names. Returns the SysEx size choice the file
        names, 0 when it names none. A missing or too short file is written anew from the
        port names with sysexSizeChoice; one that is there but cannot be read, or is not a
        regular file, is never written by this instance; one above 1 MiB is moved aside
        (".corrupt" added to its name) and written anew.
    */
    int loadPortsFile (int sysexSizeChoice);

    /** Saves the port names, and sysexSizeChoice when the port's size changed since the
        file was read or saved, where they differ from what this instance last read or
        wrote: the file as it is now keeps its other items, and the port names take them.
        Nothing changed, nothing written. A save that finds another instance holding the
        folder is postponed and tried again by the next dispatch, the next save and the end.
    */
    SaveOutcome savePortsFile (int sysexSizeChoice);

    /** The problems met with the settings, bank data and ports files that the user has not
        been told of yet (each file and problem comes once in this state's life), and those
        that instances on the same folder that ended could not show (FileNoticeBoard). The
        editor takes them (message thread); any thread may ask whether some wait.
    */
    std::vector<FileNotice> takeFileNotices();
    bool hasFileNotices() const;

    /** The notices the editor took (from this store or the board) that are no longer true,
        leaving none: the editor closes what still shows them. Message thread.
    */
    std::vector<FileNotice> takeWithdrawnNotices();

    /** The list that every file of the state reports its problems to (the bank store's
        bank data file too).
    */
    FileNoticeList& getFileNotices() noexcept       { return fileNotices; }

    //==============================================================================
    /** The preferences. The list guards itself (its own lock); the audio thread never
        touches it.
    */
    SettingsList& settings() noexcept               { return list; }
    const SettingsList& settings() const noexcept   { return list; }

    /** Whether the settings file could not be used at start, so the defaults stand. */
    bool wereSettingsDefaulted() const noexcept     { return settingsDefaulted.load(); }
    void setSettingsDefaulted (bool defaulted) noexcept     { settingsDefaulted = defaulted; }

    /** The port names: input, output, a third name and the SysEx size choice. Message
        thread. A name set fills the missing items before it with "NONE" ("0" for the size),
        and counts as chosen in this session until a save writes it, even when it is the
        name the file holds: it stands over a kept change of that item.
    */
    juce::String getPortName (int item) const       { return portNames[item]; }
    juce::StringArray getPortNames() const          { return portNames; }
    void setPortName (int item, const juce::String& name);

    //==============================================================================
    // Options that any thread reads; each is one atomic.

    int getMidiChannel() const noexcept             { return midiChannel.load(); }
    void setMidiChannel (int channel) noexcept      { midiChannel = channel; }

    /** The MIDI delay mode (MidiDelayMode: below 100 the sample rate's own delay). */
    int getMidiDelayMode() const noexcept           { return midiDelayMode.load(); }
    void setMidiDelayMode (int mode) noexcept       { midiDelayMode = mode; }

    /** The user delays in ms, one per sample-rate code, then the USER mode's; an index
        outside them reads 0 and writes nothing.
    */
    int getUserDelay (int index) const noexcept;
    void setUserDelay (int index, int ms) noexcept;

    bool isClockOn() const noexcept                 { return clockOn.load(); }
    void setClockOn (bool on) noexcept              { clockOn = on; }

    bool isThruHostToSynth() const noexcept         { return thruHostToSynth.load(); }
    void setThruHostToSynth (bool on) noexcept      { thruHostToSynth = on; }

    bool isThruSynthToHost() const noexcept         { return thruSynthToHost.load(); }
    void setThruSynthToHost (bool on) noexcept      { thruSynthToHost = on; }

    /** The on-screen keyboard's lowest octave and fixed velocity. */
    int getBaseOctave() const noexcept              { return baseOctave.load(); }
    void setBaseOctave (int octave) noexcept        { baseOctave = octave; }
    int getFixedVelocity() const noexcept           { return fixedVelocity.load(); }
    void setFixedVelocity (int velocity) noexcept   { fixedVelocity = velocity; }

    /** The synth's global parameters as last received or edited, by row; a row outside
        0..numGlobalParams - 1 reads 0 and writes nothing.
    */
    int getGlobalParam (int row) const noexcept;
    void setGlobalParam (int row, int value) noexcept;

    /** Whether the host is Logic, which chooses the MIDI delay; fixed at construction. */
    bool isHostLogic() const noexcept               { return hostIsLogic; }

private:
    void clearStaleTemporaryFiles();
    void takeOptionsAgain();
    bool hasSettingsToSave() const;
    bool hasPortsToSave() const;
    SaveOutcome saveSettingsFileWithin (int maxWaitMs);
    using KeptItems = KeptToMerge<PendingChanges::Item>;
    SaveOutcome saveSettingsFileLocked (const ScopedFolderLock& lock, const KeptItems& kept = {});
    SaveOutcome savePortsFileLocked (const ScopedFolderLock& lock, const KeptItems& kept = {});
    juce::Array<int> changedPortItems() const;
    void fillMissingPortNames();

    // Who may touch what:
    // - The settings list has its own lock, which is never held across file I/O: a save
    //   takes a snapshot of it and forgets afterwards only the changes it wrote, so the MIDI
    //   input thread never waits for a disk or another instance. The audio thread reads only
    //   the atomics derived from it. Files are written on the message thread only: the MIDI
    //   input thread asks for it (savePending).
    // - What this instance last read from or wrote to its files (the changes a save writes
    //   are measured against it) belongs to the message thread, the constructor and the
    //   destructor; the settings' part of it is the settings list's, under its lock. The
    //   file notices have a lock of their own.
    // - portNames belongs to the message thread.
    // - Scalars that several threads read or write are atomics, each on its own.
    const juce::File settingsFolder;
    const bool hostIsLogic;

    SettingsList list;
    FileNoticeList fileNotices;

    // A file this session leaves alone: it could not be read, is not a regular file, is
    // read-only or was damaged and could not be moved aside. Both guards belong to the
    // message thread and the constructor and destructor.
    StateFileGuard settingsFileGuard { StateFile::settings, fileNotices };
    StateFileGuard portsFileGuard { StateFile::ports, fileNotices };

    // The ports file's items as this instance last read or wrote them; a save writes what
    // differs from them. portsSaveOwed: a save of the ports file was asked for (or the file
    // was missing at start) and has not been made yet. portSizeTaken: the port's SysEx size
    // as this store last took it, so that only a size changed since goes into the file.
    // Message thread.
    juce::StringArray portNames;                            // input, output, third name, SysEx size
    juce::StringArray portsOnDisk;
    juce::Array<int> portsChosen;                           // items set since the last save
    bool portsSaveOwed = false;
    int portSizeTaken = 0;

    // The waits before a save that failed is tried again, and the start's waits for the
    // folder. Message thread.
    RetryBackoff settingsRetry, portsRetry;
    StartWaits startWaits;

    // Kept changes that wait for the folder (its flag any thread, its merge the message
    // thread's), and who hears that the options were taken again (set before any save).
    WaitingKeptChanges waitingKept;
    std::function<void()> optionsTakenAgain;

    // The settings file was missing or damaged at start: the whole list is saved even when
    // nothing in it changed. settingsOnDisk: the file's items as this instance last read or
    // wrote them (none when it never could), the bases of its kept changes. Message thread,
    // constructor and destructor.
    bool settingsFileWanted = false;
    juce::StringArray settingsOnDisk;

    std::atomic<bool> settingsDefaulted { false };
    std::atomic<bool> savePending { false };
    std::atomic<int> midiChannel { 1 };

    // The instrument build's clock, thru and latency settings (the controller build keeps
    // them but never reads them).
    std::atomic<int> midiDelayMode { 0 };
    std::array<std::atomic<int>, numUserDelays> userDelays {};  // ms
    std::atomic<bool> clockOn { false };
    std::atomic<bool> thruHostToSynth { false };
    std::atomic<bool> thruSynthToHost { false };

    std::atomic<int> baseOctave { 2 };
    std::atomic<int> fixedVelocity { 100 };

    std::array<std::atomic<juce::uint8>, numGlobalParams> globalParams {};

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};
