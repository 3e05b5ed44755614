// ProgramCommands: the application bar's single-program commands and the program clipboard.
#pragma once

#include "library/FileMan.h"
#include "model/ProgramImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PresetBank;
class ProgramsAndBanks;
class SynthTransfers;

/** The commands of the application bar that act on one program: the FILE menu (load and
    save a single-program file, About), the EDIT menu (copy and paste through the program
    clipboard), the Send menu (the edit buffer or the current preset slot to the synth) and
    Recv (ask the synth for its edit buffer).

    Each menu has a builder (its items, ids and ticks) and an apply step that acts on a
    result, so that the menus work without a person; the buttons show them asynchronously
    beneath themselves. The bank browser uses the clipboard and the single-program load and
    save too (copyProgramFromBank, pasteProgram, loadProgram, saveProgram).

    A single-program file is the 298-byte edit buffer dump of the program. Loads and the
    clipboard go through local copies of the program, so no bank or edit buffer is ever
    copied onto itself. Message thread only; the owner keeps the FileMan alive as long as
    this object.
*/
class ProgramCommands
{
public:
    using Image = ProgramImage::Bytes;

    /** The application-bar buttons handled here. */
    enum ButtonId
    {
        receiveButtonId = 71,
        editButtonId = 73,
        fileButtonId = 75,
        sendButtonId = 701
    };

    enum FileMenuItem
    {
        loadProgramItem = 1,
        saveProgramItem = 2,
        aboutItem = 3
    };

    enum EditMenuItem
    {
        copyProgramItem = 1,
        pasteProgramItem = 2
    };

    enum SendMenuItem
    {
        sendEditBufferItem = 1,
        sendPresetSlotItem = 2
    };

    /** The commands work on the edit buffer and the banks, read the preset bank's current
        slot, and send programs to the synth; their files go through fileMan.
    */
    ProgramCommands (ProgramsAndBanks& programs, PresetBank& presets, SynthTransfers& transfers, FileMan& fileMan);
    ~ProgramCommands();

    /** Called for the FILE menu's "About"; the owner shows or hides its About panel. */
    std::function<void()> onAbout;

    /** A press of an application-bar button: FILE, EDIT and Send open their menu beneath
        the button, Recv asks for the edit buffer. Returns false for any other id.
    */
    bool buttonClicked (int id, juce::Component* button);

    //==============================================================================
    juce::PopupMenu buildFileMenu() const;

    /** Load, Save or About. Whatever the result, a negative preset slot becomes 0. */
    void applyFileMenu (int result);

    juce::PopupMenu buildEditMenu() const;
    void applyEditMenu (int result);

    /** Makes a negative preset slot 0 first, as the menu names that slot's program. */
    juce::PopupMenu buildSendMenu();
    void applySendMenu (int result);

    //==============================================================================
    /** Asks the synth for its edit buffer (F0 01 27 06 F7); its answer becomes ours. */
    void requestEditBuffer();

    /** Sets the edit buffer to itself again (the panels are told), then sends it to the
        synth as an edit buffer dump.
    */
    void sendEditBuffer();

    /** Recalls the current preset slot into the edit buffer and sends it the same way. */
    void sendPresetSlot();

    //==============================================================================
    /** Asks for a single-program file and, when one was read, hands its program over. */
    void loadProgram (std::function<void (const Image& program)> onLoaded);

    /** Loads a single-program file into the edit buffer; the panels are told. */
    void loadProgramIntoEditBuffer();

    /** Asks for a file in the single-program save dialog, offering the program's name made
        legal as the file name, and writes the program's edit buffer dump to it
        (FileMan::saveToFile). onDone receives true when the file was written; it is not
        called once this object is gone.
    */
    void saveProgram (const Image& program, const juce::String& programName,
                      std::function<void (bool saved)> onDone = {});

    /** The edit buffer under its own name. */
    void saveEditBuffer (std::function<void (bool saved)> onDone = {});

    /** What a single-program file holds: the program's 298-byte edit buffer dump. */
    static juce::MemoryBlock makeSingleProgramFile (const Image& program);

    //==============================================================================
    /** The edit buffer becomes the clipboard program (and is set again; the panels are told). */
    void copyProgram();

    /** Slot 0..127 of synth bank 0..2 becomes the clipboard program; the edit buffer stays
        as it is (the paste items name the clipboard when their menus open).
        Any other bank or slot changes nothing.
    */
    void copyProgramFromBank (int bank, int slot);

    /** The clipboard program goes into the edit buffer (toBank false) or into slot 0..127 of
        synth bank 0..2. Nothing while the clipboard is empty.
    */
    void pasteProgram (bool toBank, int bank, int slot);

    bool isClipboardFull() const noexcept       { return clipboard != nullptr; }

    /** The 16-character name of the clipboard program; empty while there is none. */
    juce::String getClipboardName() const;

    /** "Paste " followed by the clipboard program's name, or "Paste " alone. */
    juce::String getPasteItemText() const;

    /** The clipboard program's bytes; zeros while there is none. */
    Image getClipboardProgram() const;

private:
    Image readEditBuffer() const;
    int repairedPresetSlot();
    void sendProgram (const Image& program);
    void showMenuBelow (juce::PopupMenu menu, juce::Component* button, void (ProgramCommands::*apply) (int));

    ProgramsAndBanks& programs;
    PresetBank& presets;
    SynthTransfers& transfers;
    FileMan& fileMan;

    /** Null until the first copy; a copy replaces it. */
    std::unique_ptr<Image> clipboard;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProgramCommands)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramCommands)
};
