// The preset bank page of the library window: the plug-in bank's list, files and renames.
#pragma once

#include "library/FileMan.h"
#include "model/ProgramLocation.h"
#include "library/PlugFileListener.h"
#include "library/Plugin_File.h"
#include "library/TextSetCurCont.h"
#include "library/textSetCurListener.h"
#include "widgets/FocusReturn.h"
#include "widgets/LibBut.h"
#include "widgets/LibButListener.h"
#include "widgets/TextInputCont.h"
#include "widgets/textmsgListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PresetBank;
class ProgramsAndBanks;

/** The PRESET BANK page: works on the plug-in bank, the 128 programs the host sees as the
    plug-in's programs and keeps with its project.

    A click on a row of the list makes that slot the plug-in's current program. RENAME
    renames the selected slot and sets its sound category; SET CURRENT stores the edit
    buffer under a new name into a slot chosen in the destination chooser and makes that
    slot current. LOAD fills the bank or the current slot from preset files, from a SysEx
    program bank file or from synth bank A, B or C; SAVE writes the current program or the
    whole bank as preset files. DONE (or a double click on the list) asks the window to
    close: the window hooks onDone, or listens to getDoneButton() itself.

    Preset files are the plug-in's state blocks byte for byte: a single preset file is a
    SinglePresetState (285 bytes), a preset bank file a PluginBankState (33050 bytes), with
    nothing before or after. Files of any other size or with another header are refused,
    change nothing and are told to the user (which file and why), as every load that takes
    nothing from a chosen file is. A load that replaces the current slot recalls it into
    the edit buffer, so the editor shows what was loaded.

    Each menu has a builder and an apply step; the buttons show the menus asynchronously.
    File dialogs go through the page's own FileMan, which opens in the settings folder.

    The owner lays the page out by giving it bounds, calls followCurrentProgram() when it
    shows the page and whenever the host's current program may have changed, and keeps
    nothing else of it. Message thread only.
*/
class Plugin_Bank : public juce::Component,
                    public LibButListener,
                    public textmsgListener,
                    public PlugFileListener,
                    public juce::ChangeBroadcaster,
                    public textSetCurListener
{
public:
    enum ButtonId
    {
        loadButtonId = 1211,
        saveButtonId = 1209,
        renameButtonId = 1203,
        setCurrentButtonId = 1316,
        doneButtonId = 1201
    };

    /** The buttons in the order of getButton(); DONE is the last. */
    enum ButtonIndex
    {
        loadIndex,
        saveIndex,
        renameIndex,
        setCurrentIndex,
        doneIndex,
        numButtons
    };

    enum LoadMenuItem
    {
        loadPresetBankItem = 10,
        loadPresetItem = 11,
        loadProgramBankItem = 14,
        loadSynthBankItem = 100         // 100, 101, 102: synth bank A, B, C
    };

    enum SaveMenuItem
    {
        savePresetBankItem = 20,
        savePresetItem = 21
    };

    static constexpr int numSynthBanks = ProgramLocation::numSynthBanks;
    static constexpr const char* defaultBankFileName = "Mopho Kbd Preset Bank";

    /** Where hidden overlays wait until they are used again. */
    static juce::Rectangle<int> parkedBounds()          { return { -100, -100, 50, 50 }; }

    /** A page of 500x600 whose file dialogs are `dialogs` (FileDialogs::makeDefault() when
        none are given).
    */
    Plugin_Bank (PresetBank& presets, const ProgramsAndBanks& programs, const juce::File& filesFolder,
                 std::shared_ptr<FileDialogs> dialogs = {});
    ~Plugin_Bank() override;

    /** Called when DONE is pressed or the list double-clicked, after DONE's other
        listeners. It may delete the page.
    */
    std::function<void()> onDone;

    /** Selects the host's current program in the list (without making anything current)
        and repaints the list, whose names the host may have changed. For the window when it
        shows the page, and for the editor when the host changes its program or the state.
    */
    void followCurrentProgram();

    /** Shows or hides each button by its rule: SAVE while the list has rows, RENAME while
        a row is also selected; the others always.
    */
    void updateButtons();

    //==============================================================================
    // RENAME and SET CURRENT

    /** Opens the rename dialog for the selected slot; nothing without a selection. */
    void openRenameDialog();

    /** Gives the slot the rename dialog's name (kept when the text is empty) and category. */
    void renameProgram (int slot);

    /** Opens the destination chooser with the edit buffer's name and the current slot. */
    void openDestinationChooser();

    //==============================================================================
    // LOAD and SAVE

    juce::PopupMenu buildLoadMenu() const;

    /** Acts on a result of the load menu; the file items ask for their file first. */
    void applyLoadMenu (int result);

    /** Names the current slot, so a never-chosen current slot becomes 0 here. */
    juce::PopupMenu buildSaveMenu();

    /** Acts on a result of the save menu: asks for the file and writes it atomically. */
    void applySaveMenu (int result);

    /** Loads a single preset file into the current slot and the edit buffer; a file that is
        not one is told to the user and changes nothing.
    */
    bool loadPresetFile (const juce::File& file);

    /** Loads a preset bank file into the plug-in bank and recalls the current slot; a file
        that is not one is told to the user and changes nothing.
    */
    bool loadPresetBankFile (const juce::File& file);

    /** Fills slots 0..n-1 from the n program dumps (at most 128) that FileMan found. */
    bool loadProgramBankDumps (const DSI_Program& dumps);

    /** All 128 slots become those of synth bank 0..2, and the current slot is recalled. */
    bool loadSynthBank (int bank);

    /** The file contents that the loaders accept. */
    static bool isPresetFileData (const juce::MemoryBlock& data) noexcept;
    static bool isPresetBankFileData (const juce::MemoryBlock& data) noexcept;

    /** What is wrong with the bytes of a preset or preset bank file; nothing when they are one. */
    static std::optional<LoadProblem> checkPresetFileData (const juce::MemoryBlock& data);
    static std::optional<LoadProblem> checkPresetBankFileData (const juce::MemoryBlock& data);

    /** What the save items write: the plug-in's state blocks cut to their documented
        size; empty if the plug-in gave less.
    */
    juce::MemoryBlock makePresetFileData();
    juce::MemoryBlock makePresetBankFileData();

    //==============================================================================
    LibBut& getButton (int index) const                 { return *buttons.getUnchecked (index); }
    LibBut& getDoneButton() const                       { return getButton (doneIndex); }
    Plugin_File& getList() noexcept                     { return list; }
    juce::Label& getStatusLine() noexcept               { return statusLine; }
    FileMan& getFileMan() noexcept                      { return fileMan; }

    /** Null until first opened. */
    TextInputCont* getRenameDialog() const noexcept     { return renameDialog.get(); }

    /** The slot that the open rename dialog renames; -1 while none is open. */
    int getRenamingSlot() const noexcept                { return renamingSlot; }
    TextSetCurCont* getDestinationChooser() const noexcept  { return destinationChooser.get(); }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    void firstAnswer() override;
    void middleAnswer() override;
    void lastAnswer() override;

    void slotChosen (int slot) override;
    void slotCancelled() override;

    void buttonClicked (LibBut* button, int id) override;
    void buttonEnter (LibBut* button, int id) override;
    void buttonExit (LibBut* button, int id) override;

    void listChanged (PresetListPress press) override;
    void listDoubleClicked() override;

private:
    void showMenu (juce::PopupMenu menu, LibBut& button, void (Plugin_Bank::*apply) (int));
    void browseAndLoad (FileKind kind, bool (Plugin_Bank::*load) (const juce::File&));
    bool readPresetFile (const juce::File& file, juce::int64 maxSize,
                         std::optional<LoadProblem> (*check) (const juce::MemoryBlock&));
    void loadProgramBankFile();
    void afterBankChange (int firstSlot, int numSlots);
    void saveFile (FileKind kind, const juce::String& defaultName, juce::MemoryBlock content);
    void makeSlotCurrent (int slot);
    void tellHost();
    void pressDone();
    bool ownsButton (const LibBut* button) const;

    /** Shows an overlay over the page; park() hides it and gives the keyboard focus back. */
    void unpark (juce::Component& overlay);
    void park (juce::Component& overlay);

    PresetBank& presets;
    const ProgramsAndBanks& programs;
    FileMan fileMan;

    Plugin_File list;
    juce::Label statusLine;
    juce::OwnedArray<LibBut> buttons;
    std::unique_ptr<TextInputCont> renameDialog;
    int renamingSlot = -1;
    std::unique_ptr<TextSetCurCont> destinationChooser;
    FocusReturn focusBeforeOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
