// BankCommands: the bank browser's menus, bank files and the start of bank transfers.
#include "mainwindow/BankCommands.h"

#include "core/access/EditorMemory.h"
#include "core/access/ProgramsAndBanks.h"
#include "library/BankComp.h"
#include "mainwindow/ProgramCommands.h"
#include "model/DsiPacking.h"
#include "widgets/PopupHelpers.h"

#include <array>

namespace
{
    constexpr int numSynthBanks = ProgramLocation::numSynthBanks;

    // Item text for one bank in the presets and MIDI submenus.
    juce::String bankItemText (int bank)
    {
        return "Bank " + ProgramLocation::bankLetter (bank);
    }
}

// Only the references are stored and the transfer helper is built; nothing is shown or sent yet.
BankCommands::BankCommands (ProgramsAndBanks& programsToUse, SynthTransfers& synth, EditorMemory& memoryToUse,
                            FileMan& files, ProgramCommands& commands, BankComp& bankBrowser,
                            juce::Component& overlayOwner)
    : programs (programsToUse), memory (memoryToUse), fileMan (files), programCommands (commands),
      browser (bankBrowser), transfers (synth, overlayOwner)
{
}

BankCommands::~BankCommands() = default;

bool BankCommands::isBank (int bank) const noexcept
{
    return programs.isSynthBank (bank);
}

void BankCommands::refreshBrowserList()
{
    // A hidden browser is left as it is; only a visible list is redrawn after a bank changes.
    if (browser.isVisible())
        browser.refreshList();
}

//==============================================================================
void BankCommands::bankCommand (BankCommand command)
{
    switch (command)
    {
        case BankCommand::programMenu:
        {
            // The location is read once, when the menu opens, and the lambda carries it. A later
            // click elsewhere in the browser therefore cannot redirect the chosen item.
            const auto location = browser.getCommandLocation();

            if (! isBank (location.bank) || ! juce::isPositiveAndBelow (location.program, Bank_Program::numSlots))
                return;

            // The menu is asynchronous. If this object is deleted before the user chooses, the
            // callback finds the weak reference empty and does nothing.
            juce::WeakReference<BankCommands> self (this);

            PopupHelpers::showMenuAtMouse (buildSlotMenu (location), &browser, [self, location] (int result)
            {
                if (auto* commands = self.get())
                    commands->applySlotMenu (result, location);
            });
            break;
        }

        case BankCommand::presetsMenu:
        {
            // Only a bank can be replaced: a category list spans all three.
            const int bank = programs.getCurrentLocation().bank;

            // In any grid mode other than bank, for example a category list, the menu does not
            // open at all.
            if (browser.getGrid().getMode() != QevGrid::Mode::bank || ! isBank (bank))
                return;

            // The bank is captured now, so the choice applies to the bank that was current when
            // the menu opened.
            showMenuBelow (buildPresetsMenu (bank), &browser.getPresetsButton(),
                           [bank] (BankCommands& commands, int result) { commands.applyPresetsMenu (result, bank); });
            break;
        }

        case BankCommand::useLoadedData:
            // The switch has already flipped; following it keeps both in step even when two
            // toggles arrive as one change message.
            memory.setUsingLoadedData (browser.getLoadedDataSwitch().on);
            break;

        case BankCommand::fileMenu:
            showMenuBelow (buildFileMenu(), &browser.getFileButton(),
                           [] (BankCommands& commands, int result) { commands.applyFileMenu (result); });
            break;

        case BankCommand::midiMenu:
            showMenuBelow (buildMidiMenu(), &browser.getMidiButton(),
                           [] (BankCommands& commands, int result) { commands.applyMidiMenu (result); });
            break;

        case BankCommand::none:
            break;
    }
}

// This is shared by the FILE, MIDI and presets menus. It wraps each apply step in the same
// weak-reference check as the slot menu.
void BankCommands::showMenuBelow (juce::PopupMenu menu, juce::Component* button,
                                  std::function<void (BankCommands&, int)> apply)
{
    juce::WeakReference<BankCommands> self (this);

    PopupHelpers::showMenuBelow (std::move (menu), button, [self, apply = std::move (apply)] (int result)
    {
        if (auto* commands = self.get())
            apply (*commands, result);
    });
}

//==============================================================================
juce::PopupMenu BankCommands::buildSlotMenu (ProgramLocation location) const
{
    // For an invalid bank the name is empty, but the menu is still built.
    const auto name = isBank (location.bank) ? programs.getSynthBank (location.bank).getProgramName (location.program)
                                             : juce::String();

    juce::PopupMenu menu;
    menu.addItem (copySlotItem, "Copy Program: " + name);
    menu.addItem (pasteSlotItem, programCommands.getPasteItemText());
    menu.addSeparator();
    menu.addItem (saveSlotItem, "Save " + name);
    menu.addItem (loadSlotItem, "Load Program ");
    return menu;
}

void BankCommands::applySlotMenu (int result, ProgramLocation location)
{
    const int bank = location.bank, slot = location.program;

    // The location is checked again because applySlotMenu is public and may be called directly,
    // not only from a menu made for a valid slot.
    if (! isBank (bank) || ! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    // A dismissed menu (0) or any id not made by buildSlotMenu falls to default and changes
    // nothing.
    switch (result)
    {
        case copySlotItem:
            programCommands.copyProgramFromBank (bank, slot);
            break;

        case pasteSlotItem:
            programCommands.pasteProgram (true, bank, slot);
            break;

        case saveSlotItem:
        {
            // This is a zeroed image filled from the slot and passed with the slot's name, which
            // is offered when saving.
            ProgramCommands::Image program {};
            programs.getSynthBank (bank).copyProgram (slot, program.data(), program.size());
            programCommands.saveProgram (program, programs.getSynthBank (bank).getProgramName (slot));
            break;
        }

        case loadSlotItem:
        {
            juce::WeakReference<BankCommands> self (this);

            // The file is chosen asynchronously. The bank is written and the list refreshed only
            // if this object still exists when the file arrives.
            programCommands.loadProgram ([self, bank, slot] (const ProgramCommands::Image& program)
            {
                if (auto* commands = self.get())
                {
                    commands->programs.storeProgram (bank, slot, program);
                    commands->refreshBrowserList();
                }
            });
            break;
        }

        default:
            break;
    }
}

//==============================================================================
juce::PopupMenu BankCommands::buildPresetsMenu (int bank) const
{
    juce::PopupMenu factory;

    // The factory items get ids 100, 101 and 102, one for each bank.
    for (int n = 0; n < numSynthBanks; ++n)
        factory.addItem (factoryBankItem + n, bankItemText (n));

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory Presets ", factory);
    menu.addSeparator();
    menu.addItem (initialiseBankItem, "Initialize Program Bank " + ProgramLocation::bankLetter (bank));
    return menu;
}

void BankCommands::applyPresetsMenu (int result, int bank)
{
    if (! isBank (bank))
        return;

    // The initialise id is tested first, and 99 - 100 = -1 would fail the range test anyway. For
    // example, 101 loads factory bank 1 into `bank`, and 0 (dismissed) returns without a refresh.
    if (result == initialiseBankItem)
        programs.initialiseBank (bank);
    else if (juce::isPositiveAndBelow (result - factoryBankItem, numSynthBanks))
        programs.loadFactoryBank (bank, result - factoryBankItem);
    else
        return;

    // This is reached only after one of the two changes above.
    refreshBrowserList();
}

//==============================================================================
juce::PopupMenu BankCommands::buildFileMenu() const
{
    juce::PopupMenu menu;

    // Load items are 100..102 and save items are 200..202.
    for (int n = 0; n < numSynthBanks; ++n)
        menu.addItem (loadBankFileItem + n, "Load Program Bank To Bank " + ProgramLocation::bankLetter (n));

    menu.addSeparator();

    for (int n = 0; n < numSynthBanks; ++n)
        menu.addItem (saveBankFileItem + n, "Save Program Bank " + ProgramLocation::bankLetter (n));

    return menu;
}

void BankCommands::applyFileMenu (int result)
{
    // For example, 201: 201 - 100 = 101 is not below 3, but 201 - 200 = 1, so bank 1 is saved. Any
    // other result does nothing.
    if (juce::isPositiveAndBelow (result - loadBankFileItem, numSynthBanks))
        loadBankFile (result - loadBankFileItem);
    else if (juce::isPositiveAndBelow (result - saveBankFileItem, numSynthBanks))
        saveBankFile (result - saveBankFileItem);
}

void BankCommands::loadBankFile (int bank, std::function<void (bool)> onDone)
{
    // For an invalid bank the function returns before the dialog, and onDone is never called.
    if (! isBank (bank))
        return;

    juce::WeakReference<BankCommands> self (this);

    fileMan.loadProgramBank ([self, bank, onDone = std::move (onDone)] (bool read)
    {
        // If this object is gone, onDone is not called either.
        auto* commands = self.get();

        if (commands == nullptr)
            return;

        bool loaded = false;

        // A cancelled or failed read leaves loaded false. onDone then hears false and no message
        // box is shown.
        if (read && commands->fileMan.program != nullptr)
        {
            const auto& dumps = commands->fileMan.program->data;
            loaded = commands->loadBankFromDumps (bank, dumps.begin(), (size_t) dumps.size());

            // Messages of a program dump's size, but none of them a program dump.
            if (! loaded)
                commands->fileMan.reportLoadFailure (juce::File (commands->fileMan.chosenPath), LoadProblem::wrongHeader);
        }

        if (onDone != nullptr)
            onDone (loaded);
    });
}

bool BankCommands::loadBankFromDumps (int bank, const juce::uint8* bytes, size_t size)
{
    if (! isBank (bank) || bytes == nullptr)
        return false;

    constexpr size_t dumpSize = DsiPacking::programDumpSize;

    // Gathered apart first, so the bank changes only when something usable was found.
    juce::Array<juce::uint8> dumps;
    int count = 0;

    // The loop steps in whole dump-sized strides from offset 0, so trailing bytes shorter than one
    // dump are ignored. For example, with size 650 and 300-byte dumps, the starts are 0 and 300,
    // and 600 + 300 > 650 ends the loop. It also stops once 128 dumps have been accepted.
    for (size_t start = 0; start + dumpSize <= size && count < Bank_Program::numSlots; start += dumpSize)
    {
        const auto* dump = bytes + start;

        // Only bytes 0, 1 and 3 and the last byte are tested. A rejected chunk is skipped whole,
        // and the next test starts one stride further on.
        if (dump[0] != DsiPacking::sysexStart || dump[1] != DsiPacking::dsiManufacturerId
             || dump[3] != DsiPacking::programDataMessage || dump[dumpSize - 1] != DsiPacking::sysexEnd)
            continue;

        // Accepted dumps are packed end to end, so a skipped chunk leaves no gap in what is handed
        // on.
        dumps.addArray (dump, (int) dumpSize);
        ++count;
    }

    // When nothing usable was found, the bank is untouched and the caller reports the failure.
    if (count == 0)
        return false;

    programs.loadBankFromDumps (bank, dumps);
    refreshBrowserList();
    return true;
}

juce::MemoryBlock BankCommands::makeBankFile (int bank) const
{
    juce::MemoryBlock file;

    // An invalid bank gives an empty block.
    if (! isBank (bank))
        return file;

    // One buffer is reused for every slot.
    ProgramImage::Bytes program {};

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        programs.getSynthBank (bank).copyProgram (slot, program.data(), program.size());
        // Each dump is built from the bank and slot number as well as the data, and exactly
        // programDumpSize bytes of it are appended in slot order.
        file.append (makeProgramDump (bank, slot, program.data(), program.size()).getData(),
                     (size_t) DsiPacking::programDumpSize);
    }

    return file;
}

void BankCommands::saveBankFile (int bank, std::function<void (bool)> onDone)
{
    if (! isBank (bank))
        return;

    juce::WeakReference<BankCommands> self (this);

    // The file contents are built now, before the dialog, so they are the bank as it is when the
    // save is asked for.
    fileMan.saveToFile (FileKind::programBank, programs.getSynthBank (bank).getName(), makeBankFile (bank),
                        [self, onDone = std::move (onDone)] (bool saved)
                        {
                            // onDone is skipped once this object is gone.
                            if (self != nullptr && onDone != nullptr)
                                onDone (saved);
                        });
}

//==============================================================================
juce::PopupMenu BankCommands::buildMidiMenu() const
{
    juce::PopupMenu receive, transmit;

    for (int n = 0; n < numSynthBanks; ++n)
    {
        // Receive items are 1..3 and transmit items are 100..102.
        receive.addItem (receiveBankItem + n, bankItemText (n));
        transmit.addItem (transmitBankItem + n, bankItemText (n));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", receive);
    menu.addItem (receiveAllBanksItem, "Receive All Banks");
    menu.addSeparator();
    menu.addSubMenu ("Transmit Program Bank ", transmit);
    menu.addItem (transmitAllBanksItem, "Transmit All Banks");
    return menu;
}

void BankCommands::applyMidiMenu (int result)
{
    // For example, 2 receives bank 1 and 101 transmits bank 1. The all-banks items pass bank 0. A
    // dismissed menu (0) gives 0 - 1 = -1, which fails every test and starts nothing.
    if (juce::isPositiveAndBelow (result - receiveBankItem, numSynthBanks))
        transfers.startTransfer (BankTransferKind::receiveOneBank, result - receiveBankItem);
    else if (juce::isPositiveAndBelow (result - transmitBankItem, numSynthBanks))
        transfers.startTransfer (BankTransferKind::transmitOneBank, result - transmitBankItem);
    else if (result == receiveAllBanksItem)
        transfers.startTransfer (BankTransferKind::receiveAllBanks, 0);
    else if (result == transmitAllBanksItem)
        transfers.startTransfer (BankTransferKind::transmitAllBanks, 0);
}
