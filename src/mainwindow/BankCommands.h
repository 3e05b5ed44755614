// BankCommands: what the bank browser's buttons and right presses ask for (slot, presets, bank file and bank MIDI menus) and the bank transfers.
#pragma once

#include "library/FileMan.h"
#include "mainwindow/BankTransfers.h"
#include "model/ProgramLocation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditorMemory;
class ProgramsAndBanks;
class SynthTransfers;
enum class BankCommand;
class ProgramCommands;
class BankComp;

/** Carries out the bank browser's commands (BankCommand): the slot menu of a program (copy,
    paste, save and load through the program clipboard and single-program files), the
    presets menu (factory banks, initialising the current bank), the "Use Loaded Data"
    switch, the bank FILE menu (a bank to or from a SysEx bank file) and the bank MIDI menu
    (receive or transmit one bank or all banks, through BankTransfers).

    Each menu has a builder (items, ids) and an apply step that acts on exactly the ids the
    builder made, so that the menus work without a person; bankCommand() shows them
    asynchronously beneath the browser's button or at the mouse.

    A bank file is 128 program dumps of 300 bytes, one per slot in slot order (38400 bytes),
    written atomically. A file is read with at most 128 dumps; 300-byte messages that are not
    program dumps (F0 01 xx 02 ... F7) are skipped, and a file without one changes nothing.

    Message thread only. The file manager, the program commands and the browser must outlive
    this object; the overlay of a transfer is shown over `overlayOwner`.
*/
class BankCommands
{
public:
    enum PresetsMenuItem
    {
        initialiseBankItem = 99,
        factoryBankItem = 100           // + bank 0..2
    };

    enum SlotMenuItem
    {
        copySlotItem = 1,
        pasteSlotItem = 2,
        saveSlotItem = 3,
        loadSlotItem = 4
    };

    enum FileMenuItem
    {
        loadBankFileItem = 100,         // + bank 0..2
        saveBankFileItem = 200          // + bank 0..2
    };

    enum MidiMenuItem
    {
        receiveBankItem = 1,            // + bank 0..2
        transmitBankItem = 100,         // + bank 0..2
        receiveAllBanksItem = 200,
        transmitAllBanksItem = 300
    };

    /** The commands change banks A, B and C, run transfers with the synth, keep the browser's
        "Use Loaded Data" switch in the editor's memory, and go through fileMan for files and
        programCommands for single programs.
    */
    BankCommands (ProgramsAndBanks& programs, SynthTransfers& synth, EditorMemory& memory, FileMan& fileMan,
                  ProgramCommands& programCommands, BankComp& browser, juce::Component& overlayOwner);
    ~BankCommands();

    /** Carries out one of the browser's BankCommand codes; any other code does nothing. */
    void bankCommand (BankCommand command);

    BankTransfers& getTransfers() noexcept              { return transfers; }

    //==============================================================================
    /** The slot menu of a program: copy, paste, save and load. */
    juce::PopupMenu buildSlotMenu (ProgramLocation location) const;
    void applySlotMenu (int result, ProgramLocation location);

    /** The presets menu; `bank` is the bank that initialisation and factory banks replace. */
    juce::PopupMenu buildPresetsMenu (int bank) const;
    void applyPresetsMenu (int result, int bank);

    juce::PopupMenu buildFileMenu() const;
    void applyFileMenu (int result);

    juce::PopupMenu buildMidiMenu() const;
    void applyMidiMenu (int result);

    //==============================================================================
    /** Asks for a bank file and loads it into bank 0..2; a file that gives no program says
        so in a message box. onDone (optional) hears whether the bank changed; it is not
        called once this object is gone.
    */
    void loadBankFile (int bank, std::function<void (bool loaded)> onDone = {});

    /** Asks for a file in the bank save dialog, offering the bank's name, and writes the
        bank file of bank 0..2 to it.
    */
    void saveBankFile (int bank, std::function<void (bool saved)> onDone = {});

    /** The bank file of a synth bank: 128 program dumps naming that bank and their slots. */
    juce::MemoryBlock makeBankFile (int bank) const;

    /** Loads 300-byte program dumps laid end to end (as FileMan collects them from a bank
        file) into bank 0..2, one per slot from slot 0 on, at most 128; a 300-byte message
        that is not a program dump (F0 01 xx 02 ... F7) is skipped. False, changing nothing,
        when no dump is usable.
    */
    bool loadBankFromDumps (int bank, const juce::uint8* bytes, size_t size);

private:
    void showMenuBelow (juce::PopupMenu menu, juce::Component* button, std::function<void (BankCommands&, int)> apply);
    void refreshBrowserList();
    bool isBank (int bank) const noexcept;

    ProgramsAndBanks& programs;
    EditorMemory& memory;
    FileMan& fileMan;
    ProgramCommands& programCommands;
    BankComp& browser;
    BankTransfers transfers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BankCommands)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankCommands)
};
