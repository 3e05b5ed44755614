// The controller state: the hub between the host, the editor and the synth.
#pragma once

#include "core/engine/BankStore.h"
#include "core/engine/BankTransferKind.h"
#include "core/engine/EventHub.h"
#include "core/engine/FileNotices.h"
#include "core/engine/HostParameterIndex.h"
#include "core/engine/HostTiming.h"
#include "core/engine/PendingChanges.h"
#include "core/engine/SettingsList.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/SynthLink.h"
#include "core/engine/writeBlockToFile.h"
#include "model/Bank_Program.h"
#include "model/ParDes.h"
#include "model/ParameterTables.h"
#include "model/ProgramLocation.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** Where a controller state keeps its files and finds its MIDI devices. */
struct MidiCntrStateOptions
{
    /** The folder of the settings, ports and bank data files. */
    juce::File settingsFolder = SettingsStore::getDefaultFolder();

    /** Where the MIDI ports come from; null means the system's MIDI devices. */
    std::shared_ptr<MidiPortBackend> portBackend;

    /** Whether the host is Logic, which chooses the MIDI delay (the plug-in adapter asks
        the framework's host detection).
    */
    bool hostIsLogic = false;

    /** How long the last save waits for another instance that holds the folder before what
        it cannot save goes to a file of pending changes (tests shorten it): briefly, since the
        host may be waiting for the end with its message thread held.
    */
    int lastSaveWaitMs = ScopedFolderLock::endWaitMs;
};

/** The controller state: the hub between the host, the editor and the synth.

    It owns the parameter tables, the bank store (the plug-in bank, the synth's three banks
    and the bank data file), the settings store (the settings, the ports file and the
    options), the event hub (the host changes waiting for the processor, the notes waiting
    for the host, and the event queue through which the MIDI input, audio and message
    threads reach the editor, whose listeners hear of events on the message thread) and the
    synth link (the MIDI ports, everything sent to the synth and the receiver of what it
    sends).

    It is built in two steps: the constructor sets every member to its initial value and
    touches no file; initialise() then reads the files and opens the saved ports. The
    destructor closes the MIDI input, saves the settings and the bank data file when this
    instance changed them, and closes the output last.

    Several instances (of either build, in one host or in several) share the files. Each
    writes a file only when it changed something in it, and then only its own changes over
    what the file holds by then, so no instance drops what another stored. Files that are
    not regular files, cannot be read, are read-only or are damaged are left alone or kept
    aside, and the user hears of each once through the file notices.

    Nothing is lost at the end: when another instance holds the folder for longer than
    lastSaveWaitMs, what the last save cannot write goes to a file of pending changes of
    this instance's own (PendingChangesFiles), with the notices no editor showed, each change
    with its base. The next start of any instance merges such files under the folder lock,
    oldest end first, each change only where the file still holds its base and the newest end
    winning (KeptChangesInTurn), removes them once the files hold their changes, and tells the
    user what it restored and what it did not apply; files that cannot take them now leave
    them for a later start. A start waits for the folder only briefly (StartWaits): when
    another instance holds it, the user hears that the kept changes wait (when their merge
    will tell of something), and a timer of the state's own merges them as soon as the folder
    is free, whether or not an editor is open (the changes chosen in this session standing
    over them), or else a later start does. While they wait, no save writes the files but
    one that merges them first (WaitingKeptChanges): the timer's, a dispatch's, a switch's or
    the end's, whichever gets the folder first. An instance that ends leaving kept changes in
    the folder hands them over to the instances still running on it, which merge them alike.
    Once merged, the notice that they wait is taken back in every editor on the folder.
    Notices that this instance's editor never took go to the process's board
    (FileNoticeBoard), which the editor of any other instance on the folder shows; the last
    instance on it keeps what is left there in its file of pending changes, but for those of
    this session alone (outlivesTheSession).
*/
class MidiCntrState
{
public:
    explicit MidiCntrState (MidiCntrStateOptions options = {});
    ~MidiCntrState();

    /** The services this state is made of, built in this order; each lives as long as the
        state.
    */
    SettingsStore& settingsStore() noexcept                 { return ownSettings; }
    const SettingsStore& settingsStore() const noexcept     { return ownSettings; }
    EventHub& eventHub() noexcept                           { return hub; }
    const EventHub& eventHub() const noexcept               { return hub; }
    BankStore& bankStore() noexcept                         { return ownBanks; }
    const BankStore& bankStore() const noexcept             { return ownBanks; }
    SynthLink& synthLink() noexcept                         { return link; }
    const SynthLink& synthLink() const noexcept             { return link; }

    /** The host's sample rate and block size as block processing last saw them (HostTiming
        says who writes and who reads).
    */
    HostTiming& hostTiming() noexcept                       { return timing; }
    const HostTiming& hostTiming() const noexcept           { return timing; }

    /** The parameter tables: all zero until initialise() builds them, and never changed
        after. Any thread, once built.
    */
    const ParameterTables& parameterTables() const noexcept { return tables; }

    /** Reads the settings (creating the file on a first start), sets the MIDI channel,
        builds the parameter tables, loads banks A, B and C from the bank data file or the
        factory banks, takes over the plug-in bank, reads the ports file and reopens the
        saved ports by name, merges the pending changes that ended instances left, then
        derives the flags from the settings. Called once.

        Restored port names are saved for the next start; the ports opened now stay.

        The plug-in bank comes in filled, so that everything the MIDI input can reach
        exists before the input opens.

        The bank data file is taken only whole: its exact size (98331 bytes) and both its
        markers. Any other file that holds bytes is moved aside (".corrupt" added to its
        name) and the factory banks are used; one that cannot be read is left as it is and
        never written over. A missing or moved file is made at shut-down. User delays from
        the settings are kept within 0..1000 ms; the channel and delays put right here count
        as changes of the settings.
    */
    void initialise (std::unique_ptr<Bank_Program> pluginBankToUse);

    //==============================================================================
    // The host's side (MidiCntrStateHostMidi.cpp): what host parameters and host MIDI
    // mean for the synth. Audio thread (and the message thread for parameters); nothing
    // here allocates, locks or waits for another thread.

    /** A host parameter from HostParameterIndex::program on took a new value (in its own range): selects the
        program or the bank, or sends the controller, aftertouch, pitch wheel or channel
        pressure it stands for.
    */
    void sendHostParameter (int index, int value);

    /** The instrument's handling of the host's MIDI for one block: with the thru switch on,
        each event goes to the synth at its sample position from blockStartMs (the block's
        start on the millisecond counter, the MIDI delay from now),
        except the synth's bank, program and NRPN controllers, which are the plug-in's to
        set; bank select and program change select the program; notes, wheels and
        controllers are shown in the editor.
    */
    void handleHostMidi (const juce::MidiBuffer& midiMessages, double blockStartMs);

    //==============================================================================
    /** How often the state tries again to merge the kept changes that its start found the
        folder held for.
    */
    static constexpr int keptChangesRetryMs = 250;

    /** What the state's retry timer does while kept changes wait for the folder: takes it
        only when it is free at once, merges them, and stops. Message thread; tests call it
        instead of waiting for the timer.
    */
    void retryKeptChanges();

    /** Whether kept changes wait for the folder: the retry timer runs for them, and every
        save merges them first (WaitingKeptChanges).
    */
    bool areKeptChangesWaiting() const noexcept     { return ownSettings.waitingKeptChanges().isWaiting(); }


    //==============================================================================
    // Who may touch what.
    //
    // The state is used by three threads at once: the MIDI input thread (the input callback),
    // the host's audio thread (block processing and host parameter changes) and the message
    // thread (editor, timers, files and port changes).
    //
    // - The MIDI ports, the sends with the NRPN repeat rule, the receiver with its registers
    //   and the connection check's state are the synth link's (SynthLink), which says who
    //   touches which. Its ports are made by initialise() before any port opens and freed
    //   after the input is closed. The bank store's banks live alike (BankStore), which shares
    //   each as a SharedBank that guards it.
    // - The events, the notes for the host, the host changes and the listeners are the
    //   event hub's (EventHub), which says who touches which.
    // - The settings, their files and the options taken from them are the settings store's
    //   (SettingsStore), which says who may touch them. The current bank and program are
    //   one atomic word in the bank store, and the state of a bank transfer is one too.
    // - Scalars that several threads read or write are atomics, each on its own.
    // - The audio thread takes no lock of any kind and never waits for another thread: each
    //   path from it is a queue that any thread adds to with one atomic claim (the send queue,
    //   the event queue) or an atomic hand-over (the edit buffer, the published slots of the
    //   banks, the current program, the host's values), and it wakes the send thread at most
    //   once a block.

private:
    void restorePendingChanges();
    void waitForKeptChanges();
    void takeOverKeptChanges();
    void mergeWaitingKeptChanges (const ScopedFolderLock& folderLock);
    bool mergeKeptChanges (const ScopedFolderLock& folderLock);
    void saveAtEnd();

    // Built by initialise() before any port opens; only read after.
    ParameterTables tables;

    HostTiming timing;

    // The services, built in this order (the bank store uses the settings store's folder and
    // file notices, and posts to the event hub; the synth link reaches all three and the
    // tables) and freed in the reverse one; the destructor stops the hub's dispatch first,
    // and the link, freed first, closes the ports.
    SettingsStore ownSettings;
    EventHub hub;
    BankStore ownBanks;
    SynthLink link;

    bool initialised = false;
    const int lastSaveWaitMs;

    // Whether kept changes that another instance leaves as it ends are merged here: from the
    // end of initialise() on (that instance's end may run on any thread).
    std::atomic<bool> takesOverKeptChanges { false };

    // Runs while kept changes wait for the folder: those the start found it held for, or
    // those an instance that ended left to this one. Message thread (started from the
    // thread of that end, too).
    struct RetryTimer : public juce::Timer
    {
        explicit RetryTimer (MidiCntrState& s) : state (s) {}
        void timerCallback() override       { state.retryKeptChanges(); }

        MidiCntrState& state;
    };

    RetryTimer keptChangesRetry { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
