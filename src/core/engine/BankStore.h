// The bank store: the plug-in bank, the synth's three banks, the edit buffer, the current
// program and the bank data file.
#pragma once

#include "core/engine/BankTransferKind.h"
#include "core/engine/PendingChanges.h"
#include "core/engine/SharedBank.h"
#include "core/engine/StateFileGuard.h"
#include "model/Bank_Program.h"
#include "model/ProgramLocation.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class EventHub;
class ScopedFolderLock;
class SettingsStore;

/** The programs a controller state holds: the plug-in bank (the host's programs, with the
    edit buffer), the synth's banks A, B and C as last read or received, the bank and program
    last selected, and the bank data file that keeps banks A, B and C between sessions.

    The banks are made by the controller state's initialise() before any port opens and
    freed with the store, after the input is closed; in between they never change, so the
    references handed out stay valid. The store shares each bank across the threads as a
    SharedBank, which guards it: the same calls as the model's Bank_Program, the edit buffer
    and slot reads without a lock for every thread, the audio thread too, and everything
    else under the bank's lock, which the audio thread never takes.

    Several instances share the bank data file: each writes only the programs it changed
    over what the file holds by then, and only when it changed some (or the file was missing
    at start). A file that cannot be read, is not a regular file, is read-only or is damaged
    is left alone or kept aside, and the user hears of it through the settings store's file
    notices.
*/
class BankStore
{
public:
    static constexpr int numSynthBanks = ProgramLocation::numSynthBanks;

    /** The settings store gives the folder and the file notices; the event hub hears of what
        arrives in the banks. Touches nothing outside.
    */
    BankStore (SettingsStore& settings, EventHub& events);
    ~BankStore();

    //==============================================================================
    // Start-up and shut-down (the controller state's initialise() and destructor).

    /** Makes banks A, B and C and fills them from the bank data file, or from the factory
        banks when the file is not a whole bank data file: its exact size (98331 bytes) and
        both its markers. Any other file that holds bytes is moved aside (".corrupt" added
        to its name) under the folder lock, unless another instance replaced it meanwhile
        (its file is read then) or keeps the folder (the save at shut-down moves it); one
        that cannot be read is left as it is and never written over. A missing or moved file
        is made at shut-down.
    */
    void loadSynthBanks();

    /** The plug-in bank comes in filled, so that everything the MIDI input can reach exists
        before the input opens.
    */
    void takePluginBank (std::unique_ptr<Bank_Program> bank);

    /** Writes the programs of banks A, B and C that differ from what this instance last
        read or wrote, or took a program in this session since, over the file as it is now;
        nothing when none did, unless the file was missing at start. While kept changes wait
        for the folder, they are merged first (WaitingKeptChanges). The banks then take the programs other instances stored
        (posting ProgramStored), except in slots that changed during the save. It holds the
        settings folder's lock from its read to its rename; when another instance keeps the
        folder, nothing is written and the programs wait in memory for a later save
        (postponed). Message thread and destructor.
    */
    SaveOutcome saveBankDataFile();

    /** Whether a save has programs to write (or the file to make). */
    bool hasUnsavedBanks() const;

    /** The save with the folder lock the caller took for every file (the end, and the merge
        of pending changes at a start). False when it could not be made: the programs stay
        unsaved (addUnsavedChanges()).
    */
    bool saveAtEnd (const ScopedFolderLock& lock);

    /** Adds the programs of the slots that took one in this session since this instance
        last read or wrote the file to changes (after a save that could not be made), each
        with its base (the slot as this instance last read or wrote it); none when this
        session leaves the file alone.
    */
    void addUnsavedChanges (PendingChanges& changes) const;

    /** The user hears that the programs unsaved were not saved. */
    void tellUnsavedLost();

    /** Merges programs that ended instances kept into the bank data file, with the folder
        lock the caller took, together with this instance's own unsaved programs: kept oldest
        end first, each goes in as KeptChangesInTurn says, so only where the file's slot still
        holds its base, never twice, and the newest end wins; a slot that took a program in
        this session stands over them. The banks then take what the file holds (KeptMerge
        names the slots as bank * 128 + slot). Not done (the caller keeps them for a later
        start) when the file is left alone, the folder is busy or the file could not be
        written.
    */
    KeptMerge mergeKeptPrograms (const ScopedFolderLock& lock, const std::vector<PendingChanges::Program>& kept);

    //==============================================================================
    // The banks, each a SharedBank (see there which calls the audio thread may make). Any
    // thread, once made.

    /** Whether the banks are made (initialise() has run). */
    bool hasBanks() const noexcept                      { return pluginBankPtr != nullptr; }

    /** "Program Bank": the host's programs and the edit buffer. */
    SharedBank& pluginBank() noexcept                   { return *pluginBankPtr; }
    const SharedBank& pluginBank() const noexcept       { return *pluginBankPtr; }

    /** Synth bank 0..2 ("Program Bank A", "B", "C"); a bank outside them is a mistake and
        gives the nearest one.
    */
    SharedBank& synthBank (int bank) noexcept;
    const SharedBank& synthBank (int bank) const noexcept;

    /** Whether bank is one of the synth's banks and is made. */
    bool isSynthBank (int bank) const noexcept;

    /** Banks A, B and C for those that only read them (the program grids). */
    std::array<const ProgramBank*, numSynthBanks> getSynthBanks() const noexcept;

    /** Byte `position` (0..255) of the plug-in bank's edit buffer becomes the low eight bits
        of value; nothing is sent and no event is posted. Any thread, the audio thread too.
    */
    void setEditBufferByte (int position, int value);

    /** Slot currentPluginProgram of the plug-in bank (0 when none is set yet) becomes the
        edit buffer, in one step under the preset lock (changePresets); posts
        EditBufferLoaded. A slot beyond the bank changes nothing. Not for the audio thread.
    */
    void recallCurrentProgram();

    /** The bytes go into slot `slot` of synth bank `bank` (toBank; posts ProgramStored) or
        into the edit buffer (zero-filled beyond length); then EditBufferLoaded is posted.
        A bank or slot that does not exist, or no bytes, changes nothing. Not for the audio
        thread when toBank.
    */
    void storeProgramData (bool toBank, int bank, int slot, const juce::uint8* data, int length);

    //==============================================================================
    // The synth's current program. Any thread: each is one atomic word.

    /** The bank and program last selected, read or changed as one. */
    ProgramLocation getCurrentLocation() const noexcept       { return currentLocation.load(); }
    void setCurrentLocation (int bank, int program) noexcept  { currentLocation.store ({ bank, program }); }
    void setCurrentBank (int bank) noexcept;
    void setCurrentProgram (int program) noexcept;

    //==============================================================================
    // The host's current program: the slot of the plug-in bank whose sound the edit buffer
    // holds. Which slot that is, and what goes between it and the edit buffer, change
    // together: a call that reads or sets the slot and then stores the edit buffer into it
    // or recalls it does both in one step under the preset lock (changePresets), so that
    // a slot only ever takes the sound that was stored into it, whatever the host's threads
    // do at once. The lock is held for the copy of a program (or of a bank's programs) and
    // never across a wait for another thread; the host's non-audio threads and the message
    // thread take it, the audio thread never does: it only reads the slot, and a program of
    // the synth's bank that it puts into the edit buffer is the sound being edited, whichever
    // slot is current.

    /** The slot of the plug-in bank the host sees as its current program; -1 when the host
        never chose one. Any thread.
    */
    int getCurrentPluginProgram() const noexcept              { return currentPluginProgram.load(); }

    /** The slot becomes current; nothing is recalled. Under the preset lock: not for the
        audio thread.
    */
    void setCurrentPluginProgram (int slot);

    /** The current plug-in program; one that was never chosen (negative) becomes 0 here.
        Any thread.
    */
    int getCurrentPluginSlot() noexcept;

    /** What a change of the presets may do while it holds the preset lock. */
    class PresetChange
    {
    public:
        /** The plug-in bank. */
        SharedBank& bank() noexcept                           { return store.pluginBank(); }

        /** The current slot (one never chosen becomes 0). */
        int currentSlot() noexcept;

        /** The slot becomes current; nothing is recalled. */
        void makeCurrent (int slot);

        /** The current slot becomes the edit buffer (posts EditBufferLoaded); a slot beyond
            the bank changes nothing.
        */
        void recall();

        /** The slot becomes current and is recalled. */
        void select (int slot)                                { makeCurrent (slot); recall(); }

    private:
        friend class BankStore;
        explicit PresetChange (BankStore& owner) noexcept : store (owner) {}

        BankStore& store;
    };

    /** Runs `change` (a callable taking a PresetChange&) with the preset lock held, and
        returns what it returns. Whatever it does with the current slot and the edit buffer
        is one step for every other caller of these calls. Not for the audio thread, and not
        from inside another change.
    */
    template <typename Change>
    decltype (auto) changePresets (Change&& change)
    {
        const auto held = lockPresets();
        PresetChange presets (*this);
        return change (presets);
    }

    /** Where a change of the presets stands, for a test that runs another thread's call
        between two of its steps (setPresetStepHook).
    */
    enum class PresetStep
    {
        waitingForLock,         // on a thread about to wait for another's change to end
        slotTaken               // inside a change, the current slot just read or set
    };

    /** A test's hook, called at each PresetStep on the thread that reaches it; none by
        default. Set it while no other thread uses the store.
    */
    void setPresetStepHook (std::function<void (PresetStep)> hook)   { presetStepHook = std::move (hook); }

    //==============================================================================
    // A bank transfer. Any thread: each is one atomic word.

    /** Where a bank transfer stands. The message thread (the editor's transfers) sets it;
        the MIDI input thread reads it for every program dump it receives.
    */
    BankTransferState getTransfer() const noexcept                { return transfer.load(); }
    void setTransfer (BankTransferState newState) noexcept        { transfer.store (newState); }

    /** The bank and slot of the program a bank receive stored last. The MIDI input thread
        notes it; the message thread reads it to show how far the transfer got.
    */
    ProgramLocation getLastTransferred() const noexcept           { return lastTransferred.load(); }
    void noteTransferred (int bank, int slot) noexcept            { lastTransferred.store ({ bank, slot }); }

private:
    static constexpr int numBankSlots = numSynthBanks * Bank_Program::numSlots;
    using AllChoices = std::array<juce::uint32, (size_t) numBankSlots>;

    /** Banks A, B and C's data, and each slot's choices (SharedBank::SlotChoices), A's first. */
    struct AllBanks
    {
        juce::MemoryBlock data;
        AllChoices choices {};
    };

    AllBanks getAllBanks() const;
    bool readBankDataFileAtStart (juce::MemoryBlock& data);
    std::vector<size_t> changedSlots (const juce::MemoryBlock& ours) const;
    std::vector<size_t> chosenSlots (const AllBanks& ours) const;
    std::vector<size_t> slotsToSave (const AllBanks& ours) const;
    SaveOutcome saveBankDataFileLocked (const ScopedFolderLock& lock, const KeptToMerge<PendingChanges::Program>& kept = {});
    void takeProgramsOfOthers (const juce::MemoryBlock& ours, const juce::MemoryBlock& saved);

    SettingsStore& settings;
    EventHub& events;

    // Made before any port opens and freed after the input is closed; in between the
    // pointers never change.
    std::array<std::unique_ptr<SharedBank>, numSynthBanks> synthBanks;     // "Program Bank A", "B", "C"
    std::unique_ptr<SharedBank> pluginBankPtr;                              // "Program Bank"

    std::unique_lock<std::mutex> lockPresets();
    void reachPresetStep (PresetStep step) const;

    // The host's current program: any thread reads it; it changes under presetLock.
    std::atomic<int> currentPluginProgram { -1 };
    std::mutex presetLock;
    std::function<void (PresetStep)> presetStepHook;
    std::atomic<ProgramLocation> currentLocation { ProgramLocation() };
    std::atomic<BankTransferState> transfer { BankTransferState() };
    std::atomic<ProgramLocation> lastTransferred { ProgramLocation() };

    // The bank data file: whether this session leaves it alone, and the three banks as this
    // instance last read or wrote them (a save writes what differs from them, and the banks
    // take the programs of other instances it found, each under its bank's lock). Message
    // thread, initialise() and the destructor. bankDataFileWanted: the file was missing (or moved
    // aside) at start, so shut-down makes it even when nothing changed.
    StateFileGuard bankDataFileGuard;
    juce::MemoryBlock banksOnDisk;
    bool bankDataFileWanted = false;

    // Each slot's choices as they stood when the banks were last read or written: a slot
    // whose count moved since took a program in this session (the musician, the synth), and
    // it goes into the file, and stands over a kept change of it, even where it is the
    // program the file holds. Message thread, initialise() and the destructor.
    AllChoices choicesOnDisk {};

    JUCE_DECLARE_NON_COPYABLE (BankStore)
};
