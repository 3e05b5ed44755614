// The bank store: the banks, the current program and the bank data file, read at start and
// written with this instance's own changes only.
#include "core/engine/BankStore.h"

#include "core/engine/FileReading.h"
#include "core/engine/FolderLock.h"
#include "core/engine/EventHub.h"
#include "core/engine/PendingChanges.h"
#include "core/engine/SettingsStore.h"

static_assert (std::atomic<ProgramLocation>::is_always_lock_free);
static_assert (std::atomic<BankTransferState>::is_always_lock_free);

namespace
{
constexpr const char* bankDataStartMarker = "*Mopho  Data >";
constexpr const char* bankDataEndMarker = "< Mopho  Data";
constexpr size_t bankDataStartMarkerSize = (size_t) Bank_Program::dataFileMarkerSize;
constexpr size_t bankDataEndMarkerSize = 13;
static_assert (std::char_traits<char>::length (bankDataStartMarker) == bankDataStartMarkerSize);
static_assert (std::char_traits<char>::length (bankDataEndMarker) == bankDataEndMarkerSize);

// The bank data file: the start marker, banks A, B and C, the end marker.
constexpr juce::int64 bankDataFileSize = (juce::int64) bankDataStartMarkerSize
                                         + BankStore::numSynthBanks * (juce::int64) Bank_Program::bankSize
                                         + (juce::int64) bankDataEndMarkerSize;    // 98331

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

// Whether what a read of the bank data file gave is there but is no whole bank data file: a
// damaged, cut or shifted file, or one too large. An empty one holds nothing to keep.
bool isDamagedBankData (FileReadResult result, const juce::MemoryBlock& data)
{
    return result == FileReadResult::tooLarge
        || (result == FileReadResult::read && ! data.isEmpty() && ! isBankDataFile (data));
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
} // namespace

//==============================================================================
BankStore::BankStore (SettingsStore& settingsStore, EventHub& eventHub)
    : settings (settingsStore),
      events (eventHub),
      bankDataFileGuard (StateFile::bankData, settingsStore.getFileNotices())
{
}

BankStore::~BankStore()
{
    for (int n = (int) synthBanks.size(); --n >= 0;)
        synthBanks[(size_t) n].reset();

    pluginBankPtr.reset();
}

void BankStore::loadSynthBanks()
{
    synthBanks[0] = std::make_unique<SharedBank> ("Program Bank A");
    synthBanks[1] = std::make_unique<SharedBank> ("Program Bank B");
    synthBanks[2] = std::make_unique<SharedBank> ("Program Bank C");

    juce::MemoryBlock data;
    const bool usable = readBankDataFileAtStart (data);

    for (int n = 0; n < (int) synthBanks.size(); ++n)
    {
        if (usable)
            synthBanks[(size_t) n]->loadBankFromData (n, data);
        else
            synthBanks[(size_t) n]->loadFactoryBank (n);
    }

    // What the start loaded is what later changes are measured against, and nobody's choice.
    const auto loaded = getAllBanks();
    banksOnDisk = loaded.data;
    choicesOnDisk = loaded.choices;
}

bool BankStore::readBankDataFileAtStart (juce::MemoryBlock& data)
{
    const auto file = settings.bankDataFilePath();
    FileIdentity identity;
    auto result = readWholeFile (file, bankDataFileSize, data, identity);

    // A damaged, cut or shifted file is kept under another name before the banks written at
    // shut-down take its place. It is moved under the folder lock, and only while it is the
    // file that was read: another instance may have saved a whole one since, which is read
    // instead.
    if (isDamagedBankData (result, data))
    {
        const ScopedFolderLock lock (settings.getFolder(), settings.getStartWaits());

        for (int attempt = 0; lock.maySave() && attempt < ScopedFolderLock::maxMergeAttempts; ++attempt)
        {
            const auto moved = bankDataFileGuard.moveDamagedAside (file, identity);

            if (moved != MovedAside::Result::changedMeanwhile)
            {
                bankDataFileWanted = moved == MovedAside::Result::moved;
                return false;
            }

            result = readWholeFile (file, bankDataFileSize, data, identity);

            if (! isDamagedBankData (result, data))
                break;
        }
    }

    // Still there, damaged: another instance keeps the folder (or the file kept changing).
    // The save at shut-down moves it aside under the lock before it writes.
    if (isDamagedBankData (result, data))
    {
        bankDataFileWanted = true;
        return false;
    }

    if (result != FileReadResult::read)
    {
        bankDataFileWanted = bankDataFileGuard.mayWriteAfterReading (file, result);
        return false;
    }

    bankDataFileGuard.leaveAloneIfReadOnly (file);

    // An empty file holds nothing to keep: the banks simply take its place.
    bankDataFileWanted = data.isEmpty();
    return ! data.isEmpty();
}

std::vector<size_t> BankStore::changedSlots (const juce::MemoryBlock& ours) const
{
    const auto slotBytes = (size_t) ProgramImage::size;
    const auto numSlots = ours.getSize() / slotBytes;
    std::vector<size_t> changed;

    for (size_t slot = 0; slot < numSlots; ++slot)
        if (banksOnDisk.getSize() != ours.getSize()
            || std::memcmp (ours.begin() + slot * slotBytes, banksOnDisk.begin() + slot * slotBytes, slotBytes) != 0)
            changed.push_back (slot);

    return changed;
}

std::vector<size_t> BankStore::chosenSlots (const AllBanks& ours) const
{
    std::vector<size_t> chosen;

    for (size_t slot = 0; slot < ours.choices.size(); ++slot)
        if (ours.choices[slot] != choicesOnDisk[slot])
            chosen.push_back (slot);

    return chosen;
}

std::vector<size_t> BankStore::slotsToSave (const AllBanks& ours) const
{
    auto slots = changedSlots (ours.data);

    for (auto slot : chosenSlots (ours))
        if (std::find (slots.begin(), slots.end(), slot) == slots.end())
            slots.push_back (slot);

    std::sort (slots.begin(), slots.end());
    return slots;
}

bool BankStore::hasUnsavedBanks() const
{
    return ! bankDataFileGuard.isKept() && (bankDataFileWanted || ! slotsToSave (getAllBanks()).empty());
}

SaveOutcome BankStore::saveBankDataFile()
{
    if (! hasUnsavedBanks())
        return SaveOutcome::nothingToSave;

    const ScopedFolderLock folderLock (settings.getFolder());
    return saveBankDataFileLocked (folderLock);
}

bool BankStore::saveAtEnd (const ScopedFolderLock& lock)
{
    const auto outcome = saveBankDataFileLocked (lock);
    return outcome == SaveOutcome::saved || outcome == SaveOutcome::nothingToSave;
}

void BankStore::addUnsavedChanges (PendingChanges& changes) const
{
    if (bankDataFileGuard.isKept())
        return;

    // The slots that took a program in this session, whatever it is: each stands over what
    // ended before it.
    const auto ours = getAllBanks();
    const auto slotBytes = (size_t) ProgramImage::size;
    const bool haveBases = banksOnDisk.getSize() == ours.data.getSize();

    for (auto slot : chosenSlots (ours))
        changes.programs.push_back ({ (int) slot / Bank_Program::numSlots, (int) slot % Bank_Program::numSlots,
                                      haveBases ? std::optional<juce::MemoryBlock> (juce::MemoryBlock (banksOnDisk.begin() + slot * slotBytes, slotBytes))
                                                : std::nullopt,
                                      juce::MemoryBlock (ours.data.begin() + slot * slotBytes, slotBytes) });
}

void BankStore::tellUnsavedLost()
{
    bankDataFileGuard.tellNotSaved (settings.bankDataFilePath());
}

KeptMerge BankStore::mergeKeptPrograms (const ScopedFolderLock& lock, const std::vector<PendingChanges::Program>& kept)
{
    KeptMerge merge;
    merge.done = kept.empty();

    if (! kept.empty())
        saveBankDataFileLocked (lock, { kept, &merge });

    return merge;
}

SaveOutcome BankStore::saveBankDataFileLocked (const ScopedFolderLock& lock, const KeptToMerge<PendingChanges::Program>& kept)
{
    if (bankDataFileGuard.isKept())
        return SaveOutcome::nothingToSave;

    auto snapshot = getAllBanks();
    auto changed = slotsToSave (snapshot);
    const auto nothingToWrite = [&] { return changed.empty() && ! bankDataFileWanted && kept.changes.empty(); };

    if (nothingToWrite())
        return SaveOutcome::nothingToSave;

    if (! lock.maySave())
        return SaveOutcome::postponed;

    // Kept changes that wait go in first, in this hold (the merge is itself such a save).
    if (settings.waitingKeptChanges().mergeFirst (lock))
    {
        snapshot = getAllBanks();
        changed = slotsToSave (snapshot);

        if (nothingToWrite())
            return SaveOutcome::nothingToSave;
    }

    const auto& ours = snapshot.data;
    const auto chosenNow = chosenSlots (snapshot);
    const auto slotBytes = (size_t) ProgramImage::size;

    juce::MemoryBlock banks;
    KeptMerge keptResult;

    const auto outcome = bankDataFileGuard.saveMerged (settings.bankDataFilePath(), bankDataFileSize,
                                                       [&] (const juce::MemoryBlock* onDisk)
    {
        banks = ours;
        auto step = MergedFile::Step::write;
        std::optional<juce::MemoryBlock> theirs;

        if (onDisk != nullptr)
        {
            if (isBankDataFile (*onDisk))
            {
                // Another instance may have written it since: only our changed programs go over it.
                theirs = banksOfFile (*onDisk);
                banks = *theirs;

                for (auto slot : changed)
                    banks.copyFrom (ours.begin() + slot * slotBytes, (int) (slot * slotBytes), slotBytes);
            }
            else if (! onDisk->isEmpty())
            {
                step = MergedFile::Step::writeAfterMovingAside;
            }
        }

        // Kept programs are measured against what the file holds (ours where it holds no
        // banks). The slots that took a program in this session stand over them, also where
        // it is the program the file holds (the banks a start loads are nobody's choice).
        const auto& found = theirs.has_value() ? *theirs : ours;
        std::map<int, juce::MemoryBlock> chosen;

        for (auto slot : chosenNow)
            chosen[(int) slot] = juce::MemoryBlock (ours.begin() + slot * slotBytes, slotBytes);

        KeptChangesInTurn<juce::MemoryBlock> inTurn (std::move (chosen));

        for (const auto& program : kept.changes)
        {
            const auto location = program.bank * Bank_Program::numSlots + program.slot;
            const auto offset = (size_t) location * slotBytes;

            if (program.image.getSize() != slotBytes || offset + slotBytes > juce::jmin (banks.getSize(), found.getSize()))
                continue;

            if (inTurn.take (location, juce::MemoryBlock (found.begin() + offset, slotBytes), program.base, program.image)
                  == KeptChange::apply)
                banks.copyFrom (program.image.getData(), (int) offset, slotBytes);
        }

        keptResult = inTurn.result();

        if (theirs.has_value() && banks == *theirs)
            return MergedFile { MergedFile::Step::alreadyThere, {} };

        return MergedFile { step, bankDataFileBytes (banks) };
    });

    if (outcome == SaveOutcome::saved)
    {
        banksOnDisk = banks;
        choicesOnDisk = snapshot.choices;
        bankDataFileWanted = false;
        takeProgramsOfOthers (ours, banks);
        keptResult.done = true;

        if (kept.result != nullptr)
            *kept.result = keptResult;
    }

    return outcome;
}

void BankStore::takeProgramsOfOthers (const juce::MemoryBlock& ours, const juce::MemoryBlock& saved)
{
    // Each program another instance stored (the file's where the save found it differing from
    // this instance's) comes into the banks, unless the slot changed since the save took it:
    // a program the synth sent meanwhile stays, and the next save writes it.
    const auto slotBytes = (size_t) ProgramImage::size;
    const auto numSlots = juce::jmin (ours.getSize(), saved.getSize()) / slotBytes;
    bool took = false;

    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        const auto* mine = static_cast<const juce::uint8*> (ours.getData()) + slot * slotBytes;
        const auto* theirs = static_cast<const juce::uint8*> (saved.getData()) + slot * slotBytes;

        auto& bank = *synthBanks[slot / Bank_Program::numSlots];

        if (std::memcmp (mine, theirs, slotBytes) != 0)
            took |= bank.replaceProgramIfUnchanged ((int) (slot % Bank_Program::numSlots), mine, theirs);
    }

    if (took)
        events.postEvent (StateEvent::ProgramStored {});
}

void BankStore::takePluginBank (std::unique_ptr<Bank_Program> bank)
{
    jassert (bank != nullptr);
    pluginBankPtr = std::make_unique<SharedBank> (std::move (bank));
}

BankStore::AllBanks BankStore::getAllBanks() const
{
    juce::MemoryOutputStream out ((size_t) (3 * Bank_Program::bankSize));
    AllBanks all;

    for (size_t n = 0; n < synthBanks.size(); ++n)
    {
        // Each bank takes exactly its 32768 bytes, whatever it holds, and its slots' choices
        // are read with them.
        auto bank = synthBanks[n]->getSnapshot();
        bank.data.setSize ((size_t) Bank_Program::bankSize, true);
        out.write (bank.data.getData(), bank.data.getSize());
        std::copy (bank.choices.begin(), bank.choices.end(), all.choices.begin() + (std::ptrdiff_t) (n * Bank_Program::numSlots));
    }

    all.data = out.getMemoryBlock();
    return all;
}

//==============================================================================
SharedBank& BankStore::synthBank (int bank) noexcept
{
    jassert (isSynthBank (bank));
    return *synthBanks[(size_t) juce::jlimit (0, numSynthBanks - 1, bank)];
}

const SharedBank& BankStore::synthBank (int bank) const noexcept
{
    jassert (isSynthBank (bank));
    return *synthBanks[(size_t) juce::jlimit (0, numSynthBanks - 1, bank)];
}

bool BankStore::isSynthBank (int bank) const noexcept
{
    return juce::isPositiveAndBelow (bank, numSynthBanks) && synthBanks[(size_t) bank] != nullptr;
}

std::array<const ProgramBank*, BankStore::numSynthBanks> BankStore::getSynthBanks() const noexcept
{
    return { synthBanks[0].get(), synthBanks[1].get(), synthBanks[2].get() };
}

void BankStore::setEditBufferByte (int position, int value)
{
    if (juce::isPositiveAndBelow (position, 256) && pluginBankPtr != nullptr)
        pluginBankPtr->setEditBufferByte (position, (juce::uint8) (value & 0xff));
}

void BankStore::recallCurrentProgram()
{
    changePresets ([] (PresetChange& presets) { presets.recall(); });
}

void BankStore::storeProgramData (bool toBank, int bank, int slot, const juce::uint8* data, int length)
{
    if (data == nullptr || length <= 0)
        return;

    if (toBank)
    {
        if (! isSynthBank (bank) || ! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
            return;

        synthBanks[(size_t) bank]->setProgram (slot, data, (size_t) length);
        events.postEvent (StateEvent::ProgramStored {});
    }
    else
    {
        if (pluginBankPtr == nullptr)
            return;

        pluginBankPtr->setEditBuffer (data, (size_t) length);
    }

    events.postEvent (StateEvent::EditBufferLoaded {});
}

//==============================================================================
void BankStore::setCurrentBank (int bank) noexcept
{
    auto location = currentLocation.load();
    while (! currentLocation.compare_exchange_weak (location, { bank, location.program })) {}
}

void BankStore::setCurrentProgram (int program) noexcept
{
    auto location = currentLocation.load();
    while (! currentLocation.compare_exchange_weak (location, { location.bank, program })) {}
}

int BankStore::getCurrentPluginSlot() noexcept
{
    int slot = currentPluginProgram.load();

    while (slot < 0)
        if (currentPluginProgram.compare_exchange_weak (slot, 0))
            slot = 0;

    return slot;
}

void BankStore::setCurrentPluginProgram (int slot)
{
    changePresets ([slot] (PresetChange& presets) { presets.makeCurrent (slot); });
}

std::unique_lock<std::mutex> BankStore::lockPresets()
{
    std::unique_lock<std::mutex> held (presetLock, std::try_to_lock);

    if (! held.owns_lock())
    {
        reachPresetStep (PresetStep::waitingForLock);
        held.lock();
    }

    return held;
}

void BankStore::reachPresetStep (PresetStep step) const
{
    if (presetStepHook != nullptr)
        presetStepHook (step);
}

//==============================================================================
int BankStore::PresetChange::currentSlot() noexcept
{
    const int slot = store.getCurrentPluginSlot();
    store.reachPresetStep (PresetStep::slotTaken);
    return slot;
}

void BankStore::PresetChange::makeCurrent (int slot)
{
    store.currentPluginProgram = slot;
    store.reachPresetStep (PresetStep::slotTaken);
}

void BankStore::PresetChange::recall()
{
    const int slot = store.getCurrentPluginSlot();

    if (store.pluginBankPtr == nullptr || slot >= Bank_Program::numSlots)
        return;

    std::array<juce::uint8, ProgramImage::size> image;
    store.pluginBankPtr->copyProgram (slot, image.data(), image.size());
    store.pluginBankPtr->setEditBuffer (image.data(), image.size());
    store.events.postEvent (StateEvent::EditBufferLoaded {});
}
